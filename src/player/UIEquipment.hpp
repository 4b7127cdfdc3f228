#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class GameObject;
class Text;
class UIInventoryPopup;

// The equipment window: the positions of the current class (its eight own, the Warrior's
// shield, the shared necklace, ring and bag). A worn piece shows its bag capacity, attack or
// armour; a press opens its card. The stats line shows what the server fights with.
class UIEquipment : public Component {
 public:
  static UIEquipment& Create(GameObject& canvas);

  void Toggle();
  bool isOpen() const;
  void Press(int displayPosition);
  // A worn piece dragged onto the world is dropped.
  void DropOut(int displayPosition);
  // The equipment slot a position shows for the local player's class, -1 when hidden.
  int slotAt(int displayPosition) const;
  ItemSlotView& view(int displayPosition) { return views_.at(static_cast<std::size_t>(displayPosition)); }
  // The number shown on a worn piece: capacity for bags, attack for weapons, armour otherwise.
  static std::string NumberFor(const ItemSlot& slot);

  Ref<UIInventoryPopup> popup;
  Ref<Text> stats;

 protected:
  void Update() override;

 private:
  std::vector<ItemSlotView> views_;
  std::uint8_t shownClass_ = 255;
  std::int32_t shownAttack_ = -1;
  std::int32_t shownArmor_ = -1;
};

}  // namespace tessera
