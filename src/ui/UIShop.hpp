#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class Entity;
class GameObject;
class Scene;
class Text;
class UIInventory;
class UIInventoryPopupSplit;

// The NPC shop: one slot per bundle the shop sells and, on a press, the buy popup with the
// bundle's price in its one currency (gems for items with a gem price, gold otherwise) and a
// buy button that is live only while the price is held. While it is open the inventory beside
// it sells: a single item at once, a stack through the amount chooser in sell mode. It closes
// itself without a local player or when the shop is gone or far away.
class UIShop : public Component {
 public:
  static constexpr int kSlots = 12;
  static constexpr float kCloseDistance = 6.0f;

  static UIShop& Create(Scene& scene);

  void Open(Entity& npc);
  void Close();
  bool isOpen() const;
  void Press(int entry);
  void Buy();
  void Back();
  // The inventory's press while the shop is open.
  bool SellPress(int index);

  Ref<GameObject> window;
  Ref<GameObject> popup;
  Ref<Text> balance;
  Ref<Text> popupTitle;
  Ref<Text> popupPrice;
  Ref<Text> popupAmount;
  Ref<Button> buyButton;
  Ref<UIInventory> inventory;
  Ref<UIInventoryPopupSplit> chooser;

 protected:
  void Update() override;

 private:
  struct Entry {
    std::int32_t hash = 0;
    std::int32_t amount = 0;
  };
  std::vector<Entry> entries() const;
  std::vector<ItemSlotView> slots_;
  Ref<Entity> npc_;
  int chosen_ = -1;
  std::int64_t shownGold_ = -1;
  std::int64_t shownGems_ = -1;
};

}  // namespace tessera
