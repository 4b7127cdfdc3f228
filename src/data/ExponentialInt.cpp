/*
 * Evaluates a geometric curve as a whole number and loads its parameters from content over a
 * fallback.
 */
#include "data/ExponentialInt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

// Rounding comes last, after the multiplication: 10 with base 1.5 at level 3 is 22.5, which
// becomes 22. Multipliers beyond 2^24 may lose low digits in the float conversion.
std::int32_t ExponentialInt::Get(std::int32_t level) const {
  return Mathf::RoundToInt(std::pow(baseValue, static_cast<float>(Steps(level))) * static_cast<float>(multiplier));
}

ExponentialInt ExponentialInt::Read(ContentReader& reader, std::string_view field, ExponentialInt fallback) {
  ExponentialInt v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.multiplier = r.Int32("multiplier", fallback.multiplier);
    v.baseValue = r.Float("baseValue", fallback.baseValue);
  });
  return v;
}

ExponentialInt ExponentialInt::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, ExponentialInt{}); }

}  // namespace tessera
