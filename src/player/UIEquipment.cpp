/*
 * Builds the equipment window once and then refreshes it from the local player on each update. A
 * display position is where a piece appears in the grid, and EquipmentLayout::SlotFor maps it to
 * an index in the player's equipment list for the current class, negative when the class has no
 * such position. Presses and drops repeat that mapping when they happen, so they follow a class
 * change without rebuilding the views.
 */
#include "player/UIEquipment.hpp"

#include "data/EquipmentItem.hpp"
#include "data/ScriptableItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/Player.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

namespace {

// The twelve labels below fill three rows of four, which is where the 3 * step in the window's
// height comes from.
constexpr int kColumns = 4;
constexpr const char* kPlaceholders[EquipmentLayout::kDisplayPositions] = {
    "Head", "Chest", "Legs", "Hands", "Arms", "Feet", "Belt", "Weapon", "Shield", "Neck", "Ring", "Bag"};

}  // namespace

UIEquipment& UIEquipment::Create(GameObject& canvas) {
  Scene& scene = canvas.scene();
  const float step = UIWidgets::kSlotSize + UIWidgets::kSlotGap + 6.0f;
  const Vector2 size{24.0f + kColumns * step, 70.0f + 3 * step};
  GameObject& root = UIWidgets::Box(scene, "UIEquipment", &canvas.transform(), {20.0f, 140.0f}, size);
  auto& ui = root.AddComponent<UIEquipment>();
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  UIWidgets::TextChild(scene, "Title", root.transform(), {12.0f, size.y - 28.0f}, {160.0f, 22.0f}, "Equipment", 17);
  ui.stats = Ref<Text>(&UIWidgets::TextChild(scene, "Stats", root.transform(), {12.0f, 8.0f}, {size.x - 24.0f, 18.0f}, "", 14));
  for (int i = 0; i < EquipmentLayout::kDisplayPositions; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    // Rows are measured down from the top edge. Position 5 is row 1, column 1, so it sits one step
    // in from the left and two steps below the title strip.
    const Vector2 at{12.0f + column * step + 3.0f, size.y - 34.0f - (row + 1) * step + 3.0f};
    ui.views_.push_back(
        ItemSlotView::Create(scene, root.transform(), "Position" + std::to_string(i), at, [&ui, i] { ui.Press(i); }));
    // The index is captured by value because the loop variable is gone when the listener runs; ui
    // is captured by reference and must still exist then.
    ui.views_.back().button->onDroppedOutside.AddListener([&ui, i] { ui.DropOut(i); });
  }
  root.SetActive(false);
  return ui;
}

bool UIEquipment::isOpen() const { return gameObject().activeSelf(); }

void UIEquipment::Toggle() {
  gameObject().SetActive(!isOpen());
  // Closing the window also closes a card opened from it, but leaves one that came from another
  // source.
  if (!isOpen() && popup && popup->isOpen() && popup->source() == UIInventoryPopup::Source::Equipment) popup->Close(false);
}

int UIEquipment::slotAt(int displayPosition) const {
  const Player* p = Player::localPlayer();
  return p == nullptr ? -1 : EquipmentLayout::SlotFor(displayPosition, p->currentClass.get());
}

void UIEquipment::Press(int displayPosition) {
  const int slot = slotAt(displayPosition);
  const Player* p = Player::localPlayer();
  // The list can be shorter than the layout expects, so the index is checked before the amount is
  // read.
  if (slot < 0 || p == nullptr || static_cast<std::size_t>(slot) >= p->equipment.size() ||
      p->equipment[static_cast<std::size_t>(slot)].amount <= 0) {
    return;  // nothing worn there: nothing to show
  }
  if (popup) popup->Open(UIInventoryPopup::Source::Equipment, slot, &gameObject());
}

void UIEquipment::DropOut(int displayPosition) {
  const int slot = slotAt(displayPosition);
  Player* p = Player::localPlayer();
  if (slot < 0 || p == nullptr || static_cast<std::size_t>(slot) >= p->equipment.size() ||
      p->equipment[static_cast<std::size_t>(slot)].amount <= 0) {
    return;
  }
  // The command takes the equipment index, not the display position.
  p->CmdDropItemFromEquipment(slot);
}

std::string UIEquipment::NumberFor(const ItemSlot& slot) {
  // An unknown item and one that is not equipment both give null here and fall back to the amount
  // text.
  const auto* piece = dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(slot.item.hash));
  if (piece == nullptr) return ItemSlotView::AmountText(slot);
  std::int32_t n = 0;
  // Capacity is tested first, so a piece with a bag size shows that whatever else it is. A result
  // of 0 shows as blank.
  if (piece->bagSize > 0) {
    n = piece->bagSize;
  } else if (dynamic_cast<const WeaponItem*>(piece) != nullptr) {
    n = piece->GetAttackBonus(slot.item.rarety, slot.item.level);
  } else {
    n = piece->GetArmorBonus(slot.item.rarety, slot.item.level);
  }
  return n != 0 ? std::to_string(n) : "";
}

void UIEquipment::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    gameObject().SetActive(false);
    return;
  }
  for (int i = 0; i < EquipmentLayout::kDisplayPositions; ++i) {
    ItemSlotView& v = views_[static_cast<std::size_t>(i)];
    const int slot = EquipmentLayout::SlotFor(i, p->currentClass.get());
    // A position the class lacks is hidden, and skipped before its negative slot could be used as
    // an index.
    v.button->gameObject().SetActive(slot >= 0);
    if (slot < 0) continue;
    if (static_cast<std::size_t>(slot) >= p->equipment.size() || p->equipment[static_cast<std::size_t>(slot)].amount <= 0) {
      // Labels go by display position, not by equipment slot.
      v.ShowEmpty(kPlaceholders[i]);
      continue;
    }
    const ItemSlot& worn = p->equipment[static_cast<std::size_t>(slot)];
    v.Show(worn, NumberFor(worn), ItemSlotView::CooldownLeft(*p, worn));
  }
  const std::int32_t attack = p->attack(), armor = p->armor();
  // The text is rebuilt only when a value changes.
  if (attack != shownAttack_ || armor != shownArmor_) {
    shownAttack_ = attack;
    shownArmor_ = armor;
    stats->text = "Attack " + std::to_string(attack) + "   Armor " + std::to_string(armor);
  }
}

}  // namespace tessera
