/*
 * Evaluates a straight line by level in 64-bit whole numbers, saturating at the limits, and loads
 * its parameters over a fallback.
 */
#include "data/LinearLong.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

std::int64_t LinearLong::Get(std::int32_t level) const {
  // A 64-bit bonus times the step count can pass 64 bits, so the sum is formed in 128. With
  // baseValue at the maximum and bonus 1, level 2 stays at the maximum.
  const __int128 v = static_cast<__int128>(baseValue) + static_cast<__int128>(bonusPerLevel) * Steps(level);
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max();
  return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

LinearLong LinearLong::Read(ContentReader& reader, std::string_view field, LinearLong fallback) {
  LinearLong v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.baseValue = r.Int64("baseValue", fallback.baseValue);
    v.bonusPerLevel = r.Int64("bonusPerLevel", fallback.bonusPerLevel);
  });
  return v;
}

LinearLong LinearLong::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, LinearLong{}); }

}  // namespace tessera
