/*
 * Evaluates a geometric curve in single precision, rounds it to 64 bits, and loads its parameters
 * from content over a fallback.
 */
#include "data/ExponentialLong.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

std::int64_t ExponentialLong::Get(std::int32_t level) const {
  // The float product sets the precision, and widening it to double afterwards restores nothing:
  // multiplier 16777217 at level 1 yields 16777216.
  const float v = std::pow(baseValue, static_cast<float>(Steps(level))) * static_cast<float>(multiplier);
  return Mathf::RoundToInt64(static_cast<double>(v));
}

ExponentialLong ExponentialLong::Read(ContentReader& reader, std::string_view field, ExponentialLong fallback) {
  // Starting from the fallback keeps it whole if the callback does not run.
  ExponentialLong v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.multiplier = r.Int64("multiplier", fallback.multiplier);
    v.baseValue = r.Float("baseValue", fallback.baseValue);
  });
  return v;
}

ExponentialLong ExponentialLong::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, ExponentialLong{}); }

}  // namespace tessera
