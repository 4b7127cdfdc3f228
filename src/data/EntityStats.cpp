/*
 * Turns a level and a few stats into reference values with fixed formulas. Health, mana and armour
 * are computed in 64 bits and narrowed with saturation; attack, damage and crit use single
 * precision.
 */
#include "data/EntityStats.hpp"

#include <algorithm>
#include <cmath>

#include "data/SaturatingMath.hpp"
#include "engine/Mathf.hpp"

namespace tessera {

std::int32_t EntityStats::HealthMax(std::int32_t level) {
  return SaturatingMath::ToInt32(static_cast<std::int64_t>(level) * 15 + 100);
}

std::int32_t EntityStats::ManaMax(std::int32_t level) {
  return SaturatingMath::ToInt32(static_cast<std::int64_t>(level) * 10 + 100);
}

// Single precision, like the reference curves it follows.
std::int32_t EntityStats::AttackMedium(std::int32_t level) {
  return Mathf::TruncToInt(static_cast<float>(level) * 0.13f + 15.0f);
}

std::int32_t EntityStats::ArmorMedium(std::int32_t level) {
  return SaturatingMath::ToInt32(static_cast<std::int64_t>(level) * 2);
}

// Takes the midpoint of a low estimate, which counts half the class stat, and a high one, which
// counts all of it. Stat 10, attack 20, level 10: 22.5 and 32.5 give 27.5, cut to 27.
std::int32_t EntityStats::DamageMedium(std::int32_t actualClassStat, std::int32_t attack, std::int32_t level) {
  const float c = static_cast<float>(actualClassStat);
  const float k = static_cast<float>(attack) / 10.0f;
  const float l = static_cast<float>(level);
  const float m = static_cast<float>(std::max(1, level));
  const float a = (c * 0.5f + 10.0f) * k + l * 0.25f - m;
  const float b = (c + 10.0f) * k + l * 0.25f - m;
  return Mathf::TruncToInt(a + (b - a) * 0.5f);
}

float EntityStats::MonsterCrit(bool boss) { return boss ? kBaseCrit * 2.5f : kBaseCrit; }

}  // namespace tessera
