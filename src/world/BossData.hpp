#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Boss;
class Random;

// One boss of the world as the server schedules it: where and when it comes back.
struct BossData {
  Ref<Boss> boss;
  std::string nameBoss;
  std::string nameShow;
  std::int32_t level = 0;
  std::int32_t groupSize = 0;
  std::int32_t timerCombat = 0;
  std::int32_t respawnTimerMin = 0;  // seconds
  std::int32_t respawnTimerMax = 0;
  Vector2 spawnPosition;
  bool activated = false;
  float lootPct = 0.0f;
  std::int32_t nextRespawn = 0;  // network time in whole seconds
  std::string message;
  bool messageSent = false;
  bool forceSpawn = false;

  // Draws the next respawn moment after `now` and re-arms the announcement.
  void ResetNextRespawn(double now, Random& random);
};

}  // namespace tessera
