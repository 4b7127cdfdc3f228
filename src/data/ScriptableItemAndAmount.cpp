/*
 * Reads an item with its rarity and amount, and checks later that the item exists. Bad numbers are
 * reported and set to 0.
 */
#include "data/ScriptableItemAndAmount.hpp"

#include "data/ContentReader.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {

ScriptableItemAndAmount ScriptableItemAndAmount::Read(ContentReader& r) {
  ScriptableItemAndAmount v;
  v.item.name = r.String("item");
  v.rarety = r.Int32("rarety", 0);
  v.amount = r.Int32("amount", 1);
  if (v.item.empty()) r.Error("item", "missing");
  // An amount of 0 is accepted without an error; -3 is reported and becomes 0.
  if (v.amount < 0) {
    r.Error("amount", "must not be negative");
    v.amount = 0;
  }
  // A rarity of 5 falls back to 0, not to the nearest valid value 4.
  if (v.rarety < 0 || v.rarety > 4) {
    r.Error("rarety", "must lie in [0, 4]");
    v.rarety = 0;
  }
  return v;
}

void ScriptableItemAndAmount::Validate(ContentReader& reader, const std::string& field) const {
  item.Check<ScriptableItem>(reader, field, "ScriptableItem");
}

}  // namespace tessera
