#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "data/Experience.hpp"
#include "data/ExperienceType.hpp"

namespace tessera {

// The rules over a player's experience tracks (`experienceSkillList`, one Experience per
// ExperienceType). They are pure: they take a track and return the new one, and the player
// stores the result in its replicated list, so the server's write and the owner's copy stay one.
class ExperienceRules {
 public:
  // The track of a class index (0 Warrior, 1 Hunter, 2 Mage, 3 Priest); none above 3.
  static std::optional<ExperienceType> ClassTrack(int classIndex);

  // The track's entry of a list; an all-zero track when the list is too short (a player whose
  // list has not arrived yet reads as level 0).
  static Experience Track(std::span<const Experience> tracks, ExperienceType type);
  static std::int64_t GetExperienceMax(const Experience& track, ExperienceType type);
  // Progress inside the level as a fraction; 0 when the maximum is not positive.
  static float GetExperiencePercent(const Experience& track, ExperienceType type);
  // The character level's progress; 0 when its experience or its maximum is 0.
  static float ExperiencePercent(std::span<const Experience> tracks);

  // Takes experience off a track, going down levels while it runs negative; below level 2 the
  // track ends at level 0 with no experience.
  static Experience RemoveExperience(Experience track, std::int64_t amount, ExperienceType type);
  // Loses n levels, never below level 1 when the track has one; experience restarts at 0.
  static Experience SetDownLevel(Experience track, std::int64_t levels);
  // What the Defense track is credited for `amount` damage taken: at least 1.
  static std::int64_t DefenseExperienceAmount(std::int64_t amount);

  static std::int64_t CalculatePartyExperienceShare(std::int64_t total, std::int32_t memberCount,
                                                    float bonusPercentagePerMember,
                                                    std::int32_t memberLevel, std::int32_t killedLevel,
                                                    std::int32_t maxLevelDifference, std::int32_t lvlDiffStop);
  static std::int64_t BalanceExpReward(std::int64_t reward, std::int32_t attackerLevel,
                                       std::int32_t victimLevel, std::int32_t maxLevelDifference,
                                       std::int32_t lvlDiffStop);
};

}  // namespace tessera
