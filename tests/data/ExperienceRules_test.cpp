/*
 * Checks the rules that change or split experience: losing it, dropping levels, sharing it in a
 * party and scaling a reward by level difference. Most tests are tables whose rows hold the inputs
 * and one expected result, so a new edge case is a new row. The removal and percentage cases
 * depend on the curve's level maxima, such as 330 for level 1 and 360 for level 2, and must change
 * along with them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ExperienceRules.hpp"

namespace tessera {
namespace {

TEST(ExperienceRules, ClassTracks) {
  EXPECT_EQ(ExperienceRules::ClassTrack(0), ExperienceType::Warrior);
  EXPECT_EQ(ExperienceRules::ClassTrack(1), ExperienceType::Archer);
  EXPECT_EQ(ExperienceRules::ClassTrack(2), ExperienceType::Mage);
  EXPECT_EQ(ExperienceRules::ClassTrack(3), ExperienceType::Priest);
  // An index outside 0 to 3 gives an empty optional, so callers have to test the result before
  // using it as a track.
  EXPECT_FALSE(ExperienceRules::ClassTrack(4).has_value());
  EXPECT_FALSE(ExperienceRules::ClassTrack(-1).has_value());
}

TEST(ExperienceRules, RemoveExperienceTable) {
  const struct {
    const char* name;
    Experience track;
    std::int64_t amount;
    ExperienceType type;
    Experience expected;
  } cases[] = {
      {"within the level", {5, 100}, 40, ExperienceType::Normal, {5, 60}},
      {"exactly to zero", {5, 40}, 40, ExperienceType::Normal, {5, 0}},
      {"level 1 ends at level 0", {1, 5}, 10, ExperienceType::Normal, {0, 0}},
      {"one level down, max of the lower level", {3, 5}, 10, ExperienceType::Normal, {2, 360 - 1 - 5}},
      {"skill track uses its own max", {3, 5}, 10, ExperienceType::Warrior, {2, 1800 - 1 - 5}},
      {"debt larger than a level runs out at 0", {2, 0}, 1000, ExperienceType::Normal, {0, 0}},
      {"two levels down", {3, 0}, 400, ExperienceType::Normal, {1, 360 - 1 + 330 - 1 - 400}},
      {"nothing removed", {7, 12}, 0, ExperienceType::Mage, {7, 12}},
  };
  // Debt left after a level is emptied is taken from the level below, starting at its maximum
  // minus one. From level 3 with 0, removing 400 leaves 359 - 400 = -41 at level 2, then 329 - 41
  // = 288 at level 1. Reaching exactly 0 does not cost a level.
  for (const auto& c : cases) {
    EXPECT_EQ(ExperienceRules::RemoveExperience(c.track, c.amount, c.type), c.expected) << c.name;
  }
}

TEST(ExperienceRules, RemoveExperienceDoesNotWrapOnExtremeDebt) {
  // Subtracting INT64_MAX from -5 directly would fall below the smallest int64, and signed
  // overflow is undefined behaviour.
  EXPECT_EQ(ExperienceRules::RemoveExperience({3, -5}, INT64_MAX, ExperienceType::Normal), (Experience{0, 0}));
}

TEST(ExperienceRules, SetDownLevelTable) {
  const struct {
    const char* name;
    Experience track;
    std::int64_t levels;
    Experience expected;
  } cases[] = {
      {"some levels", {10, 50}, 3, {7, 0}},
      {"all levels keep the first", {10, 50}, 10, {1, 0}},
      {"more than all", {10, 50}, 99, {1, 0}},
      {"level 0 is not raised to 1", {0, 0}, 1, {0, 0}},
      {"negative count loses nothing", {10, 50}, -2, {10, 0}},
      {"kept to 16 bits", {70000, 5}, 1, {69999 & 0xFFFF, 0}},
  };
  // Experience inside the level is cleared even when no level is lost. In the last row 69999 keeps
  // its low 16 bits, which is 69999 - 65536 = 4463.
  for (const auto& c : cases) EXPECT_EQ(ExperienceRules::SetDownLevel(c.track, c.levels), c.expected) << c.name;
}

TEST(ExperienceRules, DefenseExperienceIsAtLeastOne) {
  // The rows fit two thirds of the amount, truncated, with a floor of 1: 10 gives 6.67 and so 6,
  // while 1 gives 0 and is raised to 1.
  const struct { std::int64_t amount, expected; } cases[] = {{0, 1}, {1, 1}, {3, 2}, {10, 6}, {-50, 1}, {150, 100}};
  for (const auto& c : cases) EXPECT_EQ(ExperienceRules::DefenseExperienceAmount(c.amount), c.expected) << c.amount;
}

TEST(ExperienceRules, PartyShareTable) {
  const struct {
    std::int64_t total;
    std::int32_t members;
    float bonus;
    std::int64_t expected;
  } cases[] = {
      {100, 3, 0.1f, 41},   // ceil(33.3) = 34, + nearest(6.8)
      {100, 1, 0.1f, 100},
      {10, 2, 0.5f, 7},     // 5 + nearest(2.5) = 5 + 2 (halves to even)
      {10, 4, 0.25f, 5},    // 3 + nearest(2.25)
      {100, 0, 0.1f, 100},  // no members left: the killer alone, no division by zero
      {100, -3, 0.1f, 100},
  };
  for (const auto& c : cases) {
    // The last four arguments stay fixed at numbers that earn the full reward in the balance table
    // below, so the rows vary just the split and the bonus. The bonus applies once per other
    // member: 34 * 0.1 * 2 = 6.8, rounded to 7, makes 41.
    EXPECT_EQ(ExperienceRules::CalculatePartyExperienceShare(c.total, c.members, c.bonus, 10, 10, 5, 10), c.expected)
        << c.total << " / " << c.members;
  }
}

TEST(ExperienceRules, BalanceExpRewardTable) {
  const struct {
    std::int64_t reward;
    std::int32_t attacker, victim, maxDiff, stop;
    std::int64_t expected;
  } cases[] = {
      {100, 10, 8, 5, 10, 60},
      {100, 10, 5, 5, 10, 0},
      {100, 8, 10, 5, 10, 100},
      {100, 20, 8, 5, 10, 0},
      {100, 10, 10, 5, 10, 100},
      {100, 8, 20, 5, 10, 0},    // far below the victim is cut off too
      {100, 11, 10, 3, 10, 67},  // (1 - 1/3) * 100 in single precision
      {50, 11, 10, 4, 10, 38},   // 37.5 to even
      {30, 11, 10, 4, 10, 22},   // 22.5 to even
      {100, 10, 10, 0, 10, 100}, // no band: full at the same level
      {100, 11, 10, 0, 10, 0},   // ... and nothing above it, no division by zero
      {100, 16, 10, 5, 10, 0},   // beyond the band the clamp holds it at 0
  };
  for (const auto& c : cases) {
    // Above the victim the reward shrinks linearly across the band: level 10 against 8 with band 5
    // keeps 1 - 2 / 5, so 60 of 100. An attacker below the victim keeps it all until the stop
    // distance.
    EXPECT_EQ(ExperienceRules::BalanceExpReward(c.reward, c.attacker, c.victim, c.maxDiff, c.stop), c.expected)
        << c.reward << " " << c.attacker << " vs " << c.victim << " band " << c.maxDiff;
  }
}

TEST(ExperienceRules, Percentages) {
  std::vector<Experience> tracks(6);
  EXPECT_EQ(ExperienceRules::ExperiencePercent(tracks), 0.0f);
  // Half of the 330 that level 1 needs on the Normal track; the Warrior track needs 1650, hence
  // 825 further down.
  tracks[0] = {1, 165};
  EXPECT_FLOAT_EQ(ExperienceRules::ExperiencePercent(tracks), 0.5f);
  EXPECT_FLOAT_EQ(ExperienceRules::GetExperiencePercent({1, 825}, ExperienceType::Warrior), 0.5f);
  // A list that has not arrived yet reads as level 0 with nothing in it.
  EXPECT_EQ(ExperienceRules::ExperiencePercent({}), 0.0f);
  EXPECT_EQ(ExperienceRules::Track({}, ExperienceType::Priest), (Experience{}));
}

}  // namespace
}  // namespace tessera
