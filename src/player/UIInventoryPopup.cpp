/*
 * Shows the card of one item and offers the actions that fit where it lies. Open records a source
 * and an index, not the item; slotOf looks the slot up again on every refresh and press, so the
 * card follows the live lists and closes when the slot empties. Opening hides the window it came
 * from, kept in from_, and Close can bring it back. Refresh decides which buttons show, and their
 * handlers send the player's commands. With Source::Other, callbacks supply both the slot and the
 * single action.
 */
#include "player/UIInventoryPopup.hpp"

#include "data/EquipmentItem.hpp"
#include "data/PotionItem.hpp"
#include "data/ScriptableItem.hpp"
#include "data/UsableItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIPotionSlot.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

namespace {

// Null for an unknown item as well as for one that is not equipment.
const EquipmentItem* pieceOf(const ItemSlot& slot) {
  return dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(slot.item.hash));
}

bool isBag(const EquipmentItem& e) { return e.bagSize > 0; }

// Joins the equipment's computed text, a "Bound" line and the item's own description, in that
// order. Unknown items give an empty text.
std::string tooltipOf(const ItemSlot& slot) {
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  if (data == nullptr) return "";
  std::string tip;
  if (const auto* piece = dynamic_cast<const EquipmentItem*>(data)) {
    tip = piece->GetToolTip(slot.item.rarety, slot.item.level, slot.item.classAttribution);
  }
  // Adds a line break only where the computed text lacks one, so no blank line appears before what
  // follows.
  if (!tip.empty() && tip.back() != '\n') tip += "\n";
  if (slot.item.linked != 0) tip += "Bound\n";
  return tip + data->tooltip;
}

}  // namespace

UIInventoryPopup& UIInventoryPopup::Create(GameObject& canvas) {
  Scene& scene = canvas.scene();
  GameObject& root = UIWidgets::Box(scene, "UIInventoryPopup", &canvas.transform(), {250.0f, 150.0f}, {300.0f, 300.0f});
  auto& ui = root.AddComponent<UIInventoryPopup>();
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  Transform& t = root.transform();
  ui.title = Ref<Text>(&UIWidgets::TextChild(scene, "Title", t, {12.0f, 268.0f}, {276.0f, 22.0f}, "", 17));
  ui.compare = Ref<Text>(&UIWidgets::TextChild(scene, "Compare", t, {12.0f, 246.0f}, {276.0f, 18.0f}));
  ui.tooltip = Ref<Text>(&UIWidgets::TextChild(scene, "Tooltip", t, {12.0f, 100.0f}, {276.0f, 142.0f}, "", 13));
  const Vector2 size{88.0f, 30.0f};
  // The callbacks keep a reference to the component, so it must live as long as these buttons,
  // which are children of its own object.
  auto button = [&](const char* name, const char* label, float x, float y, void (UIInventoryPopup::*action)()) {
    return Ref<Button>(&UIWidgets::ButtonChild(scene, name, t, {x, y}, size, label, [&ui, action] { (ui.*action)(); }));
  };
  // Equip, Use, Select and Unequip share one place; Refresh shows at most one of them at a time.
  ui.equipButton = button("Equip", "Equip", 12.0f, 54.0f, &UIInventoryPopup::Equip);
  ui.useButton = button("Use", "Use", 12.0f, 54.0f, &UIInventoryPopup::Use);
  ui.selectButton = button("Select", "Quick slot", 12.0f, 54.0f, &UIInventoryPopup::Select);
  ui.unequipButton = button("Unequip", "Unequip", 12.0f, 54.0f, &UIInventoryPopup::Unequip);
  ui.dropButton = button("Drop", "Drop", 106.0f, 54.0f, &UIInventoryPopup::Drop);
  ui.unlockButton = button("Unlock", "Unlock", 200.0f, 54.0f, &UIInventoryPopup::Unlock);
  // Spans the places of all the other action buttons, so it must not be shown together with them.
  ui.actionButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "Action", t, {12.0f, 54.0f}, {276.0f, 30.0f}, "",
                                                        [&ui] { ui.Act(); }));
  UIWidgets::ButtonChild(scene, "Back", t, {12.0f, 12.0f}, {276.0f, 30.0f}, "Back", [&ui] { ui.Close(true); });
  root.SetActive(false);
  return ui;
}

bool UIInventoryPopup::isOpen() const { return gameObject().activeSelf(); }

// Finds the slot the card stands for: through the callback for Other, in the inspected player's
// equipment for Inspected, else in the local player's inventory or equipment. Null means there is
// nothing to show: no holder, an index out of range or an empty slot. The pointer leads into a
// live list, so use it at once and do not store it.
const ItemSlot* UIInventoryPopup::slotOf(const Player& local) const {
  if (source_ == Source::Other) return otherSlot_ ? otherSlot_(local) : nullptr;
  const Player* holder = source_ == Source::Inspected ? owner_.get() : &local;
  if (holder == nullptr) return nullptr;
  const Player& player = *holder;
  const auto& list = source_ == Source::Inventory ? player.inventory : player.equipment;
  if (index_ < 0 || static_cast<std::size_t>(index_) >= list.size()) return nullptr;
  const ItemSlot& slot = list[static_cast<std::size_t>(index_)];
  return slot.amount > 0 ? &slot : nullptr;
}

// Returns 1 when the inventory piece beats the worn one, -1 when it is worse and 0 when equal or
// not comparable, as for an empty slot, an item that is not equipment or a category with nothing
// to compare against. Attack 12 against a worn 9 gives 1.
int UIInventoryPopup::Compare(const Player& player, std::int32_t inventoryIndex) {
  if (inventoryIndex < 0 || static_cast<std::size_t>(inventoryIndex) >= player.inventory.size()) return 0;
  const ItemSlot& slot = player.inventory[static_cast<std::size_t>(inventoryIndex)];
  const EquipmentItem* piece = pieceOf(slot);
  if (piece == nullptr || slot.amount <= 0) return 0;
  const int worn = PlayerInventory::GetEquipmentCategoryIndex(player, piece->category);
  if (worn < 0) return 0;
  const ItemSlot& other = player.equipment[static_cast<std::size_t>(worn)];
  const EquipmentItem* wornPiece = pieceOf(other);
  // The inventory piece decides the measure for both sides: attack for weapons, armor for
  // everything else.
  const bool weapon = dynamic_cast<const WeaponItem*>(piece) != nullptr;
  const std::int32_t mine = weapon ? piece->GetAttackBonus(slot.item.rarety, slot.item.level)
                                   : piece->GetArmorBonus(slot.item.rarety, slot.item.level);
  const std::int32_t theirs = weapon ? wornPiece->GetAttackBonus(other.item.rarety, other.item.level)
                                     : wornPiece->GetArmorBonus(other.item.rarety, other.item.level);
  return mine > theirs ? 1 : mine < theirs ? -1 : 0;
}

void UIInventoryPopup::OpenFor(SlotOf slot, const std::string& actionLabel, std::function<void()> action,
                               GameObject* from) {
  // Both callbacks are set before Open, which keeps them for Other and refreshes the card through
  // them at once.
  otherSlot_ = std::move(slot);
  action_ = std::move(action);
  if (Text* label = UIWidgets::LabelOf(*actionButton)) label->text = actionLabel;
  Open(Source::Other, -1, from);
}

void UIInventoryPopup::Act() {
  // Copied first, because the action may call OpenFor and replace action_ while it is still
  // running. Closing before the call keeps a card opened by the action from being closed right
  // after it.
  std::function<void()> action = action_;
  Close(true);
  if (action) action();
}

void UIInventoryPopup::Open(Source source, std::int32_t index, GameObject* from) {
  // Drops callbacks left from an earlier OpenFor, so they do not outlive their card.
  if (source != Source::Other) {
    otherSlot_ = nullptr;
    action_ = nullptr;
  }
  source_ = source;
  index_ = index;
  from_ = Ref<GameObject>(from);
  if (from != nullptr) from->SetActive(false);
  // Resets what Refresh believes is on screen. Slots from the player's lists have a positive
  // amount, so -1 never matches one and the first refresh redraws, even for the same item.
  shownHash_ = 0;
  shownAmount_ = -1;
  gameObject().SetActive(true);
  // Fills the card in the same call instead of on the next update, so the previous item does not
  // show. An empty slot closes it again here.
  if (Player* p = Player::localPlayer()) Refresh(*p);
}

void UIInventoryPopup::OpenInspected(Player& owner, std::int32_t equipmentIndex, GameObject* from) {
  // Must be set before Open, whose refresh already reads the slot through owner_; without an owner
  // the card would close at once.
  owner_ = Ref<Player>(&owner);
  Open(Source::Inspected, equipmentIndex, from);
}

void UIInventoryPopup::Close(bool restore) {
  gameObject().SetActive(false);
  // Restoring needs from_, so it is cleared only afterwards. A second Close then has no window to
  // bring back.
  if (restore && from_) from_->SetActive(true);
  from_ = Ref<GameObject>();
}

void UIInventoryPopup::Refresh(Player& player) {
  const ItemSlot* slot = slotOf(player);
  if (slot == nullptr) {  // used up, moved or taken off meanwhile
    Close(true);
    return;
  }
  // Nothing is redrawn while item and amount stay the same; the lines below, button choice
  // included, run only on a change.
  if (slot->item.hash == shownHash_ && slot->amount == shownAmount_) return;
  shownHash_ = slot->item.hash;
  shownAmount_ = slot->amount;
  const ScriptableItem* data = ScriptableItem::Find(slot->item.hash);
  // The rarity in words too: the title's tint alone does not tell it to everyone.
  const std::string rarityName = UISkin::RarityName(slot->item.rarety);
  // An item without data still gets a title, "?".
  title->text = (data != nullptr ? data->itemName : "?") + (rarityName.empty() ? "" : " (" + rarityName + ")");
  title->color = slot->item.rarety == 0 ? Color::white() : slot->item.getRaretyColor();
  tooltip->text = tooltipOf(*slot);
  // Only inventory items are compared; for the other sources the line stays empty.
  const int better = source_ == Source::Inventory ? Compare(player, index_) : 0;
  compare->text = better > 0 ? "Better than the one worn" : better < 0 ? "Worse than the one worn" : "";
  compare->color = better > 0 ? Color::FromBytes(90, 220, 110) : Color::FromBytes(214, 68, 43);

  // All buttons are hidden first, so each branch below only has to show its own. The pointers are
  // used unchecked: Create must have made every one.
  for (Button* b : {equipButton.get(), useButton.get(), selectButton.get(), dropButton.get(), unequipButton.get(),
                    unlockButton.get(), actionButton.get()}) {
    b->gameObject().SetActive(false);
  }
  if (source_ == Source::Other) {
    actionButton->gameObject().SetActive(static_cast<bool>(action_));
    return;
  }
  const EquipmentItem* piece = pieceOf(*slot);
  if (source_ == Source::Inspected) return;  // read only
  if (source_ == Source::Equipment) {
    const bool weapon = dynamic_cast<const WeaponItem*>(piece) != nullptr;
    // Weapons and bags get no Unequip button.
    unequipButton->gameObject().SetActive(piece != nullptr && !weapon && !isBag(*piece));
    return;
  }
  if (piece != nullptr) {
    // A bag is offered only when it is larger than the current inventory size: with 12 slots, a
    // bag of 12 is refused and one of 18 accepted. Other equipment passes.
    const bool equipable = !isBag(*piece) || piece->bagSize > PlayerInventory::InventorySize(player);
    equipButton->gameObject().SetActive(equipable);
    unlockButton->gameObject().SetActive(slot->item.linked != 0);
  } else if (dynamic_cast<const PotionItem*>(data) != nullptr) {
    selectButton->gameObject().SetActive(true);
  } else if (dynamic_cast<const UsableItem*>(data) != nullptr) {
    // Reached only by usable items that are neither equipment nor potions, so the order of these
    // checks matters should a type be several of them.
    useButton->gameObject().SetActive(true);
  }
  // Bound items cannot be dropped; bound equipment shows Unlock instead.
  dropButton->gameObject().SetActive(slot->item.linked == 0);
}

void UIInventoryPopup::Equip() {
  Player* p = Player::localPlayer();
  // Looked up again, since the slot may have changed after the last refresh.
  const ItemSlot* slot = p != nullptr ? slotOf(*p) : nullptr;
  const EquipmentItem* piece = slot != nullptr ? pieceOf(*slot) : nullptr;
  if (piece == nullptr) return;
  PlayerItemUser user(*p);
  // CanUse is asked first and a refusal sends no command, but the card closes either way.
  if (piece->CanUse(user, index_)) p->CmdUseInventoryItem(index_);
  Close(true);
}

void UIInventoryPopup::Use() {
  Player* p = Player::localPlayer();
  const ItemSlot* slot = p != nullptr ? slotOf(*p) : nullptr;
  const auto* usable = slot != nullptr ? dynamic_cast<const UsableItem*>(ScriptableItem::Find(slot->item.hash)) : nullptr;
  if (usable == nullptr) return;
  PlayerItemUser user(*p);
  if (usable->CanUse(user, index_)) p->CmdUseInventoryItem(index_);
  Close(false);  // the popup and the inventory both close
}

void UIInventoryPopup::Select() {
  Player* p = Player::localPlayer();
  const ItemSlot* slot = p != nullptr ? slotOf(*p) : nullptr;
  const auto* potion = slot != nullptr ? dynamic_cast<const PotionItem*>(ScriptableItem::Find(slot->item.hash)) : nullptr;
  if (potion == nullptr) return;
  // Health is tested first, so a potion restoring both goes to the health slot when that is set.
  // The slot is given the potion's name rather than an inventory index, so it is not tied to this
  // stack.
  if (potion->usageHealthMin > 0 && healthSlot) {
    healthSlot->Assign(potion->name());
  } else if (potion->usageManaMin > 0 && manaSlot) {
    manaSlot->Assign(potion->name());
  }
  Close(true);
}

void UIInventoryPopup::Drop() {
  Player* p = Player::localPlayer();
  const ItemSlot* slot = p != nullptr ? slotOf(*p) : nullptr;
  if (slot == nullptr || slot->item.linked != 0) return;
  // A single item needs no amount, and without a chooser none can be asked for; both drop the
  // whole stack at once.
  if (slot->amount < 2 || !chooser) {
    p->CmdDropItemFromInventory(index_, -1);
    Close(true);
    return;
  }
  // Taken before Close, which clears from_. The opener stays hidden and is handed on to the
  // chooser instead.
  GameObject* back = from_.get();
  from_ = Ref<GameObject>();
  Close(false);
  // Passes the full amount, unlike a split, since the whole stack may go.
  chooser->Open(index_, UIInventoryPopupSplit::Mode::Drop, slot->amount, 0, back);
}

void UIInventoryPopup::Unequip() {
  // index_ counts equipment slots here, because Refresh shows this button only for
  // Source::Equipment.
  if (Player* p = Player::localPlayer()) p->CmdUnequip(index_);
  Close(true);
}

void UIInventoryPopup::Unlock() {
  if (Player* p = Player::localPlayer()) p->CmdUnlockItem(index_);
  Close(true);
}

void UIInventoryPopup::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    // Without a local player the opener is not brought back either.
    Close(false);
    return;
  }
  // Run on every update, so a slot emptied by other means closes the card without being told.
  Refresh(*p);
}

}  // namespace tessera
