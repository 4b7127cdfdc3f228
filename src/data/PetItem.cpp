/*
 * Loads the inherited equipment fields first, then the follower's template name.
 */
#include "data/PetItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void PetItem::Read(ContentReader& r) {
  EquipmentItem::Read(r);
  miniPet = r.String("miniPet");
}

}  // namespace tessera
