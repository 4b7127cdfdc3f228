#pragma once

#include <vector>

#include "data/EquipmentSlotInfo.hpp"

namespace tessera {

// Where each class wears its pieces. Slots 0..7 are the Warrior's own, 8 the Warrior's shield,
// 9..11 are shared by every class (necklace, ring, bag), and every other class c >= 1 has its
// eight own slots at 8 * c + 4 onward (Hunter 12..19, Mage 20..27, Priest 28..35). Within a
// class the order is head, chest, legs, hands, bracers, feet, belt, weapon.
class EquipmentLayout {
 public:
  static constexpr int kPerClass = 8;
  static constexpr int kShieldSlot = 8;
  static constexpr int kSharedFirst = 9;
  static constexpr int kSlotCount = 36;
  static constexpr int kDisplayPositions = 12;

  static const std::vector<EquipmentSlotInfo>& Slots();
  // The equipment slot a display position of the equipment window shows for a class, or -1
  // when the position is hidden for it (the shield for every class but the Warrior).
  static int SlotFor(int displayPosition, int classIndex);
  // The slot of a category for a class (-1: none); shared slots serve every class.
  static int SlotOf(const char* category, int classIndex);
};

}  // namespace tessera
