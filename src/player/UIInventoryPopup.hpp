#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/ItemSlot.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Panel;
class Player;
class Text;
class UIInventoryPopupSplit;
class UIPotionSlot;

// The item card of a slot: its name, tooltip and, for a piece, whether it beats the one worn;
// the buttons its kind offers (equip, use, assign to a quick slot, drop, unequip). It hides the
// window it came from and brings it back on back or after an action that keeps it open.
class UIInventoryPopup : public Component {
 public:
  // Inspected: another player's worn piece, shown read only. Other: a slot of another window.
  enum class Source { Inventory, Equipment, Inspected, Other };
  // The slot another window shows (bank, delivery box, stall); nullptr once it is gone.
  using SlotOf = std::function<const ItemSlot*(const Player&)>;

  static UIInventoryPopup& Create(GameObject& canvas);

  void Open(Source source, std::int32_t index, GameObject* from);
  // The card of a piece `owner` wears, with no button but back.
  void OpenInspected(Player& owner, std::int32_t equipmentIndex, GameObject* from);
  // The card of another window's slot with that window's one action (select, collect, ...):
  // the action runs on its button and the card closes, bringing `from` back.
  void OpenFor(SlotOf slot, const std::string& actionLabel, std::function<void()> action, GameObject* from);
  void Act();
  void Close(bool restore);
  bool isOpen() const;
  Source source() const { return source_; }
  std::int32_t index() const { return index_; }

  void Equip();
  void Use();
  void Select();
  void Drop();
  void Unequip();
  void Unlock();

  Ref<UIInventoryPopupSplit> chooser;
  Ref<UIPotionSlot> healthSlot;
  Ref<UIPotionSlot> manaSlot;
  Ref<Text> title;
  Ref<Text> tooltip;
  Ref<Text> compare;
  Ref<Button> equipButton;
  Ref<Button> useButton;
  Ref<Button> selectButton;
  Ref<Button> dropButton;
  Ref<Button> unequipButton;
  Ref<Button> unlockButton;
  Ref<Button> actionButton;

  // +1 when the piece beats the worn one of its category, -1 when worse, 0 equal or none worn.
  static int Compare(const Player& player, std::int32_t inventoryIndex);

 protected:
  void Update() override;

 private:
  void Refresh(Player& player);
  const ItemSlot* slotOf(const Player& player) const;
  Source source_ = Source::Inventory;
  std::int32_t index_ = -1;
  Ref<GameObject> from_;
  Ref<Player> owner_;  // whose equipment an inspected card shows
  SlotOf otherSlot_;
  std::function<void()> action_;
  std::int32_t shownHash_ = 0;
  std::int32_t shownAmount_ = -1;
};

}  // namespace tessera
