/*
 * Evaluates a straight line by level and loads its two parameters from content, with a fallback
 * for what is absent.
 */
#include "data/LinearFloat.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/ContentReader.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {
std::int64_t Steps(std::int32_t level) { return static_cast<std::int64_t>(level) - 1; }
}  // namespace

// Level 1 gives baseValue; 5 with bonus 0.5 gives 6.5 at level 4. Level 0 falls one bonus below
// the base.
float LinearFloat::Get(std::int32_t level) const {
  return bonusPerLevel * static_cast<float>(Steps(level)) + baseValue;
}

LinearFloat LinearFloat::Read(ContentReader& reader, std::string_view field, LinearFloat fallback) {
  LinearFloat v = fallback;
  reader.Object(field, [&](ContentReader& r) {
    v.baseValue = r.Float("baseValue", fallback.baseValue);
    v.bonusPerLevel = r.Float("bonusPerLevel", fallback.bonusPerLevel);
  });
  return v;
}

LinearFloat LinearFloat::Read(ContentReader& reader, std::string_view field) { return Read(reader, field, LinearFloat{}); }

}  // namespace tessera
