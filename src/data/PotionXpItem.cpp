/*
 * Loads the usable-item fields, then the boost's four experience amounts and its time, with 0 as
 * the default.
 */
#include "data/PotionXpItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void PotionXpItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  Experience = r.Int32("Experience", 0);
  Melee = r.Int32("Melee", 0);
  Distance = r.Int32("Distance", 0);
  Magic = r.Int32("Magic", 0);
  time = r.Int32("time", 0);
}

}  // namespace tessera
