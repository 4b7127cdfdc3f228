/*
 * Reads a weapon's ammunition and visual as plain names after the equipment fields; Validate is
 * the separate step that checks each against its required item type.
 */
#include "data/WeaponItem.hpp"

#include "data/AmmoItem.hpp"
#include "data/ContentReader.hpp"
#include "data/VisualEquipmentItem.hpp"

namespace tessera {

void WeaponItem::Read(ContentReader& r) {
  EquipmentItem::Read(r);
  requiredAmmo.name = r.String("requiredAmmo");
  visual.name = r.String("visual");
}

void WeaponItem::Validate(ContentReader& r) const {
  EquipmentItem::Validate(r);
  requiredAmmo.Check<AmmoItem>(r, "requiredAmmo", "AmmoItem");
  visual.Check<VisualEquipmentItem>(r, "visual", "VisualEquipmentItem");
}

}  // namespace tessera
