#pragma once

#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class GameObject;
class Text;
class UIInventoryPopup;
class UIInventoryPopupSplit;

// The inventory window: one slot per slot the bags give. A press opens the item card; a press
// with a split key held opens the amount chooser to split the stack into the first empty slot.
class UIInventory : public Component {
 public:
  static constexpr int kColumns = 6;

  static UIInventory& Create(GameObject& canvas);

  void Toggle();
  void Show(bool shown);
  bool isOpen() const;
  void Press(int index);
  // A slot dragged onto the world drops its whole stack.
  void DropOut(int index);
  int slotViews() const { return laidOut_; }
  ItemSlotView& view(int index) { return slots_.at(static_cast<std::size_t>(index)); }

  // A window beside the inventory may take its presses (the shop sells what is pressed); true:
  // the press was handled.
  std::function<bool(int index)> pressOverride;
  Ref<UIInventoryPopup> popup;
  Ref<UIInventoryPopupSplit> chooser;
  Ref<Text> title;
  Ref<Text> gold;

 protected:
  void Update() override;

 private:
  void Layout(int count);
  std::vector<ItemSlotView> slots_;
  std::int64_t shownGold_ = -1;
  int laidOut_ = -1;
};

}  // namespace tessera
