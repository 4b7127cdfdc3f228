/*
 * Reads one spawn entry and keeps its amount within bounds.
 */
#include "data/SpawnInfo.hpp"

#include <algorithm>

#include "data/ContentReader.hpp"

namespace tessera {

SpawnInfo SpawnInfo::Read(ContentReader& r) {
  SpawnInfo v;
  v.monster = r.String("monster");
  v.amount = r.Int32("amount", 1);
  v.distanceMultiplier = r.Float("distanceMultiplier", 1.0f);
  // An amount out of range is reported and then clamped, so -3 becomes 0.
  if (v.amount < 0 || v.amount > kMaxAmount) {
    r.Error("amount", "must lie in [0, " + std::to_string(kMaxAmount) + "]");
    v.amount = std::clamp(v.amount, 0, kMaxAmount);
  }
  return v;
}

}  // namespace tessera
