/*
 * Loads the common usable-item fields, then type and value, both defaulting to 0.
 */
#include "data/MoneyItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void MoneyItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  type = r.Int32("type", 0);
  value = r.Int32("value", 0);
}

}  // namespace tessera
