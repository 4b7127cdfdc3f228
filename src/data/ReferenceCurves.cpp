/*
 * Computes the medium attack, armour, damage and health for a level. Health builds on damage and
 * damage on attack, so a change to the attack curve shifts all three.
 */
#include "data/ReferenceCurves.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Mathf.hpp"

namespace tessera {

std::int32_t ReferenceCurves::getAttackMedium(std::int32_t level) {
  // Single precision, as the item rules compute it; saturating for absurd levels.
  return Mathf::TruncToInt(static_cast<float>(level) * 0.13f + 20.0f);
}

std::int32_t ReferenceCurves::getArmorMedium(std::int32_t level) {
  // Doubling in 64 bits keeps levels above 1,073,741,823 from overflowing before the clamp.
  const std::int64_t v = static_cast<std::int64_t>(level) * 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Takes the midpoint of a low and a high estimate. At level 10, attack 21 makes b 2.1 and q 2; the
// estimates are (2 + 42 - 20) / 4 = 6 and (2 + 63 - 20) / 4 = 11, so the result is 6 + 5 / 2 = 8,
// and getMaxHealth gives 60.
std::int32_t ReferenceCurves::getDamageMedium(std::int32_t level) {
  const float a = 2.0f * static_cast<float>(level);
  const float b = static_cast<float>(getAttackMedium(level)) / 10.0f;
  const std::int32_t q = level / 4;
  const std::int64_t x0 = static_cast<std::int64_t>(Mathf::TruncToInt(q + std::ceil((a * 0.5f + 10.0f) * b) - a)) / 4;
  const std::int64_t x1 = static_cast<std::int64_t>(Mathf::TruncToInt(q + std::ceil((a + 10.0f) * b) - a)) / 4;
  return static_cast<std::int32_t>(x0 + (x1 - x0) / 2);
}

std::int32_t ReferenceCurves::getMaxHealth(std::int32_t level) {
  return Mathf::TruncToInt(static_cast<float>(getDamageMedium(level)) * 7.5f);
}

}  // namespace tessera
