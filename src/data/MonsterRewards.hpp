#pragma once

#include <cstdint>

namespace tessera {

// What a monster of a level is worth in experience.
class MonsterRewards {
 public:
  // 10 below level 10, then doubling every ten levels; saturates instead of wrapping.
  static std::int64_t ExperienceGeneric(std::int32_t monsterLevel);
  // The player's level does not enter the reward.
  static std::int64_t RewardExperience(std::int32_t playerLevel, std::int32_t monsterLevel);
};

}  // namespace tessera
