/*
 * Reads one prize with its chance, pulling a bad chance back into range.
 */
#include "data/ScriptableItemAndChance.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

ScriptableItemAndChance ScriptableItemAndChance::Read(ContentReader& r) {
  ScriptableItemAndChance v;
  v.item.name = r.String("item");
  v.chance = r.Float("chance", 0.0f);
  if (v.item.empty()) r.Error("item", "missing");
  // The negated form also catches NaN, which fails both comparisons and ends as 0; 1.5 becomes 1.
  if (!(v.chance >= 0.0f && v.chance <= 1.0f)) {
    r.Error("chance", "must lie in [0, 1]");
    v.chance = v.chance > 1.0f ? 1.0f : 0.0f;
  }
  return v;
}

}  // namespace tessera
