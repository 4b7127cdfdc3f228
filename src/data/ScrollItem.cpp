/*
 * Reads a scroll's destination and return flag after the fields of its base.
 */
#include "data/ScrollItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void ScrollItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  positionScroll = r.Vec2("positionScroll");
  returnBack = r.Bool("returnBack", false);
}

}  // namespace tessera
