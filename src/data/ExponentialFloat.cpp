/*
 * Evaluates a geometric curve by level and loads its two parameters from content, with a fallback
 * for what is absent.
 */
#include "data/ExponentialFloat.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
// Widened before subtracting, since INT32_MIN - 1 would overflow 32 bits.
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

// Level 1 gives the multiplier itself; 2 with base 1.5 gives 4.5 at level 3.
float ExponentialFloat::Get(std::int32_t level) const {
  return multiplier * std::pow(baseValue, static_cast<float>(Steps(level)));
}

ExponentialFloat ExponentialFloat::Read(ContentReader& reader, std::string_view field, ExponentialFloat fallback) {
  ExponentialFloat v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.multiplier = r.Float("multiplier", fallback.multiplier);
    v.baseValue = r.Float("baseValue", fallback.baseValue);
  });
  return v;
}

ExponentialFloat ExponentialFloat::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, ExponentialFloat{}); }

}  // namespace tessera
