/*
 * Evaluates a straight line by level in whole numbers, saturating at the 32-bit limits, and loads
 * its parameters over a fallback.
 */
#include "data/LinearInt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

std::int32_t LinearInt::Get(std::int32_t level) const {
  // 64 bits hold the product of two 32-bit extremes plus the base, so clamping sees the true
  // value. A bonus of 2^30 at level 5 reaches 2^32 and becomes 2147483647.
  const std::int64_t v = static_cast<std::int64_t>(baseValue) + static_cast<std::int64_t>(bonusPerLevel) * Steps(level);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

LinearInt LinearInt::Read(ContentReader& reader, std::string_view field, LinearInt fallback) {
  LinearInt v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.baseValue = r.Int32("baseValue", fallback.baseValue);
    v.bonusPerLevel = r.Int32("bonusPerLevel", fallback.bonusPerLevel);
  });
  return v;
}

LinearInt LinearInt::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, LinearInt{}); }

}  // namespace tessera
