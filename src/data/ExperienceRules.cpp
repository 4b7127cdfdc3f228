#include "data/ExperienceRules.hpp"

#include <algorithm>
#include <cmath>

#include "data/ExperienceCurve.hpp"
#include "data/SaturatingMath.hpp"
#include "engine/Mathf.hpp"

namespace tessera {

std::optional<ExperienceType> ExperienceRules::ClassTrack(int classIndex) {
  switch (classIndex) {
    case 0: return ExperienceType::Warrior;
    case 1: return ExperienceType::Archer;
    case 2: return ExperienceType::Mage;
    case 3: return ExperienceType::Priest;
    default: return std::nullopt;
  }
}

Experience ExperienceRules::Track(std::span<const Experience> tracks, ExperienceType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < tracks.size() ? tracks[index] : Experience{};
}

std::int64_t ExperienceRules::GetExperienceMax(const Experience& track, ExperienceType type) {
  return ExperienceCurve::GetExperienceTypeMax(track.level, type);
}

float ExperienceRules::GetExperiencePercent(const Experience& track, ExperienceType type) {
  const std::int64_t max = GetExperienceMax(track, type);
  if (max <= 0) return 0.0f;
  return static_cast<float>(track.experience) / static_cast<float>(max);
}

float ExperienceRules::ExperiencePercent(std::span<const Experience> tracks) {
  const Experience normal = Track(tracks, ExperienceType::Normal);
  if (normal.experience == 0 || GetExperienceMax(normal, ExperienceType::Normal) == 0) return 0.0f;
  return GetExperiencePercent(normal, ExperienceType::Normal);
}

Experience ExperienceRules::RemoveExperience(Experience track, std::int64_t amount, ExperienceType type) {
  std::int64_t e = SaturatingMath::Sub(track.experience, amount);
  std::uint32_t level = track.level;
  while (e < 0) {
    if (level < 2) return Experience{0, 0};
    --level;
    // The lower level is taken as full but for one point, and the rest of the debt comes off it.
    e = SaturatingMath::Add(e, ExperienceCurve::GetExperienceTypeMax(level, type) - 1);
  }
  return Experience{level, e};
}

Experience ExperienceRules::SetDownLevel(Experience track, std::int64_t levels) {
  const std::int64_t level = track.level;
  // Losing every level keeps the first; a track at level 0 has none to lose (taking L - 1 there
  // would raise it to 1), and a negative count loses nothing.
  std::int64_t lost = levels >= level ? level - 1 : levels;
  lost = std::max<std::int64_t>(lost, 0);
  // The level is kept to 16 bits, as the stored track has always been.
  const auto kept = static_cast<std::uint16_t>(level - lost);
  return Experience{kept, 0};
}

std::int64_t ExperienceRules::DefenseExperienceAmount(std::int64_t amount) {
  return std::max<std::int64_t>(1, SaturatingMath::TruncToInt64(static_cast<double>(amount) / 1.5));
}

std::int64_t ExperienceRules::CalculatePartyExperienceShare(std::int64_t total, std::int32_t memberCount,
                                                            float bonusPercentagePerMember,
                                                            std::int32_t /*memberLevel*/,
                                                            std::int32_t /*killedLevel*/,
                                                            std::int32_t /*maxLevelDifference*/,
                                                            std::int32_t /*lvlDiffStop*/) {
  // A party with no members left (it can be disbanded between the kill and the share) shares
  // with the killer alone rather than dividing by zero.
  const std::int32_t members = std::max(memberCount, 1);
  const float each = std::ceil(static_cast<float>(total) / static_cast<float>(members));
  const std::int64_t c = SaturatingMath::TruncToInt64(each);
  const float bonus = static_cast<float>(members - 1) * bonusPercentagePerMember * static_cast<float>(c);
  return SaturatingMath::Add(c, Mathf::RoundToInt64(bonus));
}

std::int64_t ExperienceRules::BalanceExpReward(std::int64_t reward, std::int32_t attackerLevel,
                                               std::int32_t victimLevel, std::int32_t maxLevelDifference,
                                               std::int32_t lvlDiffStop) {
  const std::int64_t d = static_cast<std::int64_t>(attackerLevel) - victimLevel;
  if (d > lvlDiffStop || d < -static_cast<std::int64_t>(lvlDiffStop)) return 0;
  if (attackerLevel < victimLevel) return reward;
  // With no band to fall over, the reward drops straight from full at the same level to nothing
  // above it: the limit of the linear fall, without its division by zero.
  if (maxLevelDifference <= 0) return d == 0 ? reward : 0;
  const float band = static_cast<float>(maxLevelDifference);
  const float diff = std::clamp(static_cast<float>(-d), -band, band);
  return Mathf::RoundToInt64((diff / band + 1.0f) * static_cast<float>(reward));
}

}  // namespace tessera
