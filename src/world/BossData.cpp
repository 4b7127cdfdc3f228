#include "world/BossData.hpp"

#include <cmath>
#include <limits>

#include "engine/Random.hpp"

namespace tessera {

void BossData::ResetNextRespawn(double now, Random& random) {
  messageSent = false;
  double next = std::trunc(now + random.Range(respawnTimerMin, respawnTimerMax));
  // A server that has run for longer than an int32 of seconds keeps the latest moment it can
  // name instead of wrapping into the past.
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  nextRespawn = static_cast<std::int32_t>(next > kMax ? kMax : (next < -kMax ? -kMax : next));
}

}  // namespace tessera
