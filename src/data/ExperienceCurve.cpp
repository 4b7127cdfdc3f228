/*
 * Derives experience needs, loot chance and running totals from one base curve, the number of
 * monsters to kill per level. GetExperienceTypeMax multiplies that count by the worth of one
 * monster. The two logarithmic variants stand apart and feed none of the other methods.
 */
#include "data/ExperienceCurve.hpp"

#include <algorithm>
#include <cmath>

#include "data/SaturatingMath.hpp"

namespace tessera {
namespace {

// The curve is single precision throughout, constants included: the shipped level tables were
// produced that way and a double computation moves several thresholds by one.
std::int64_t TruncFloat(float value) { return SaturatingMath::TruncToInt64(static_cast<double>(value)); }

// An exact integer product converted to single precision, as the curve defines it.
float ProductAsFloat(std::int64_t a, std::int64_t b) {
  // The 128-bit product cannot overflow, and it is rounded once, on conversion; converting the
  // factors first could round three times.
  const __int128 product = static_cast<__int128>(a) * static_cast<__int128>(b);
  return static_cast<float>(product);
}

}  // namespace

std::int64_t ExperienceCurve::GetMonsterToKill(std::uint32_t level) {
  // Growth is 9 % per level up to 50, then linear on the level 50 count. The power is cut before
  // the factor 10, so counts go in tens: level 10 gives 2.36, then 20. Level 100 gives 740 * 2.5 =
  // 1850.
  const std::uint32_t p = std::min<std::uint32_t>(level, 50);
  const std::int64_t base = TruncFloat(std::pow(1.09f, static_cast<float>(p))) * 10;
  if (level <= 50) return base;
  const float growth = static_cast<float>(level - 50) * 0.03f + 1.0f;
  return TruncFloat(static_cast<float>(base) * growth);
}

std::int64_t ExperienceCurve::GetMonsterToKillSkill(std::uint32_t level) {
  // Past 40, two skill levels share one count: level 60 uses that of level 50.
  return GetMonsterToKill(level < 40 ? level : (level - 40) / 2 + 40);
}

std::int64_t ExperienceCurve::GetMonsterXp(std::uint32_t level) {
  return static_cast<std::int64_t>(level) * 3 + 30;
}

std::int64_t ExperienceCurve::GetExperienceTypeMax(std::uint32_t level, ExperienceType type) {
  const std::int64_t k = GetMonsterXp(level);
  if (type == ExperienceType::Normal) return TruncFloat(ProductAsFloat(GetMonsterToKill(level), k));
  // A skill level costs five times the monster worth: at level 10, 20 * 300 = 6000 against 1200
  // for Normal.
  return TruncFloat(ProductAsFloat(GetMonsterToKillSkill(level), SaturatingMath::Mul(k, 5)));
}

float ExperienceCurve::GetProbabilityLoot(std::uint32_t level) {
  // The count is at least 10, so the division is defined; the 5 % cap applies while the count is
  // 20 or less.
  return std::min(0.05f, 1.0f / static_cast<float>(GetMonsterToKill(level)));
}

std::int64_t ExperienceCurve::GetMonsterToKillLog(std::uint32_t level) {
  const float l = static_cast<float>(level);
  // Level 0 makes the logarithm minus infinity, but pow with exponent 0 is 1, so the result is 10.
  return SaturatingMath::Mul(TruncFloat(std::pow(std::log(l) * 0.05f + 1.0f, l)), 10);
}

std::int64_t ExperienceCurve::GetMonsterToKillLog10(std::uint32_t level) {
  const float l = static_cast<float>(level);
  return SaturatingMath::Mul(TruncFloat(std::pow(std::log10(l) * 0.05f + 1.0f, l)), 10);
}

std::int64_t ExperienceCurve::GetTotalMonsterToKill(std::uint32_t level) {
  std::int64_t total = 0;
  // Stops once the total saturates, since further levels cannot change it.
  for (std::uint32_t l = 0; l < level && total < SaturatingMath::kInt64Max; ++l) {
    total = SaturatingMath::Add(total, GetMonsterToKill(l));
  }
  return total;
}

std::int64_t ExperienceCurve::GetTotalGoldEarn(std::uint32_t level) {
  std::int64_t total = 0;
  for (std::uint32_t l = 0; l < level && total < SaturatingMath::kInt64Max; ++l) {
    total = SaturatingMath::Add(total, SaturatingMath::Mul(GetMonsterToKill(l), l));
  }
  return total;
}

}  // namespace tessera
