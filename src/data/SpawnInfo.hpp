#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class ContentReader;

// One group of monsters a monster scroll calls up around the player.
struct SpawnInfo {
  static constexpr std::int32_t kMaxAmount = 100;

  std::string monster;  // monster template name; empty = none
  std::int32_t amount = 1;
  float distanceMultiplier = 1.0f;

  // Fields "monster", "amount" (0..kMaxAmount), "distanceMultiplier".
  static SpawnInfo Read(ContentReader& reader);
};

}  // namespace tessera
