/*
 * Loads the common usable-item fields, then the title as plain text.
 */
#include "data/LearnTitleItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void LearnTitleItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  title = r.String("title");
}

}  // namespace tessera
