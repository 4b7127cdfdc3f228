#include "data/MonsterRewards.hpp"

#include "data/ExperienceCurve.hpp"
#include "data/SaturatingMath.hpp"

namespace tessera {

std::int64_t MonsterRewards::ExperienceGeneric(std::int32_t monsterLevel) {
  if (monsterLevel < 10) return 10;
  const std::int32_t doublings = monsterLevel / 10;
  // 10 * 2^59 is the last power that fits in 63 bits.
  if (doublings > 59) return SaturatingMath::kInt64Max;
  return std::int64_t{10} << doublings;
}

std::int64_t MonsterRewards::RewardExperience(std::int32_t /*playerLevel*/, std::int32_t monsterLevel) {
  // A negative level is no level: it is worth what level 0 is.
  return ExperienceCurve::GetMonsterXp(static_cast<std::uint32_t>(monsterLevel < 0 ? 0 : monsterLevel));
}

}  // namespace tessera
