#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class GameObject;
class Player;
class Text;
class UIInventoryPopup;

// What the inspected player wears, laid out as the equipment window lays out that player's
// class, under its name. A press shows the piece's card read only; back returns here. It
// closes when the inspection ends.
class UIEquipmentInspect : public Component {
 public:
  static UIEquipmentInspect& Create(GameObject& canvas);

  void Open();
  void Close();
  bool isOpen() const;
  void Press(int displayPosition);
  // The equipment slot a position shows for the inspected player, -1 when hidden or none.
  int slotAt(int displayPosition) const;
  ItemSlotView& view(int displayPosition) { return views_.at(static_cast<std::size_t>(displayPosition)); }

  Ref<UIInventoryPopup> popup;
  Ref<Text> title;
  Ref<Text> stats;

 protected:
  void Update() override;

 private:
  Player* inspected() const;
  std::vector<ItemSlotView> views_;
};

}  // namespace tessera
