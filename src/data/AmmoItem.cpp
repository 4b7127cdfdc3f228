/*
 * Reads ammunition from content using only the base item's fields.
 */
#include "data/AmmoItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void AmmoItem::Read(ContentReader& reader) {
  ScriptableItem::Read(reader);
}

}  // namespace tessera
