#pragma once

#include "data/EquipmentItem.hpp"
#include "data/ItemReference.hpp"

namespace tessera {

// A weapon: equipment of type Weapon; the attack rules look for its category.
class WeaponItem : public EquipmentItem {
 public:
  ItemReference requiredAmmo;  // an AmmoItem, or none
  ItemReference visual;        // a VisualEquipmentItem, or none

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;
};

}  // namespace tessera
