/*
 * Loads an outfit piece: the usable-item fields first, then the class it fits (-1 when absent),
 * its category and its sprite names.
 */
#include "data/VisualEquipmentItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void VisualEquipmentItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  classType = r.Int8("classType", -1);
  category = r.String("category");
  sprite = r.String("sprite");
  spriteDown = r.String("spriteDown");
  spriteLeftRight = r.String("spriteLeftRight");
  spriteUp = r.String("spriteUp");
  hand = r.String("hand");
  foot = r.String("foot");
}

}  // namespace tessera
