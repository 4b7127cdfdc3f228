/*
 * Shows another player's equipment in a read-only window laid out like UIEquipment. The player
 * comes from the registry's inspectedPlayer, looked up afresh on each use, so the window follows a
 * change of that reference and closes itself once it is empty. Set the reference before calling
 * Open, which otherwise does nothing.
 */
#include "player/UIEquipmentInspect.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

namespace {
constexpr int kColumns = 4;
}

UIEquipmentInspect& UIEquipmentInspect::Create(GameObject& canvas) {
  Scene& scene = canvas.scene();
  const float step = UIWidgets::kSlotSize + UIWidgets::kSlotGap + 6.0f;
  const Vector2 size{24.0f + kColumns * step, 70.0f + 3 * step};
  GameObject& root = UIWidgets::Box(scene, "UIEquipmentInspect", &canvas.transform(), {20.0f, 140.0f}, size);
  auto& ui = root.AddComponent<UIEquipmentInspect>();
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.title = Ref<Text>(&UIWidgets::TextChild(scene, "Title", root.transform(), {12.0f, size.y - 28.0f}, {size.x - 60.0f, 22.0f}, "", 17));
  UIWidgets::ButtonChild(scene, "Close", root.transform(), {size.x - 46.0f, size.y - 32.0f}, {34.0f, 26.0f}, "X", [&ui] { ui.Close(); });
  ui.stats = Ref<Text>(&UIWidgets::TextChild(scene, "Stats", root.transform(), {12.0f, 8.0f}, {size.x - 24.0f, 18.0f}, "", 14));
  for (int i = 0; i < EquipmentLayout::kDisplayPositions; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    const Vector2 at{12.0f + column * step + 3.0f, size.y - 34.0f - (row + 1) * step + 3.0f};
    ui.views_.push_back(
        ItemSlotView::Create(scene, root.transform(), "Position" + std::to_string(i), at, [&ui, i] { ui.Press(i); }));
  }
  root.SetActive(false);
  return ui;
}

Player* UIEquipmentInspect::inspected() const { return PlayerRegistry::of(game()).inspectedPlayer.get(); }

bool UIEquipmentInspect::isOpen() const { return gameObject().activeSelf(); }

void UIEquipmentInspect::Open() {
  if (inspected() != nullptr) gameObject().SetActive(true);
}

void UIEquipmentInspect::Close() {
  gameObject().SetActive(false);
  // A card opened from the player's own equipment or inventory has a different source and stays
  // open.
  if (popup && popup->isOpen() && popup->source() == UIInventoryPopup::Source::Inspected) popup->Close(false);
}

int UIEquipmentInspect::slotAt(int displayPosition) const {
  const Player* p = inspected();
  if (p == nullptr) return -1;
  const int slot = EquipmentLayout::SlotFor(displayPosition, p->currentClass.get());
  // Also gives -1 when the slot lies past the end of the equipment list. Press and Update rely on
  // this: a result of 0 or more can index the list directly.
  return slot >= 0 && static_cast<std::size_t>(slot) < p->equipment.size() ? slot : -1;
}

void UIEquipmentInspect::Press(int displayPosition) {
  Player* p = inspected();
  const int slot = slotAt(displayPosition);
  // The slot test must come before the amount is read, as -1 would index far outside the list.
  if (p == nullptr || slot < 0 || p->equipment[static_cast<std::size_t>(slot)].amount <= 0 || !popup) return;
  popup->OpenInspected(*p, slot, &gameObject());
}

void UIEquipmentInspect::Update() {
  Player* p = inspected();
  // Losing the local player closes the window too, even if the inspected one still exists.
  if (p == nullptr || Player::localPlayer() == nullptr) {
    Close();
    return;
  }
  // The display name wins when it is set; otherwise the object's own name is used.
  const std::string& name = p->nameShow.get().empty() ? p->name() : p->nameShow.get();
  if (title->text != name) title->text = name;
  for (int i = 0; i < EquipmentLayout::kDisplayPositions; ++i) {
    ItemSlotView& v = views_[static_cast<std::size_t>(i)];
    const int shownSlot = EquipmentLayout::SlotFor(i, p->currentClass.get());
    // Visibility follows the layout alone, while the content below uses the bounds-checked slot. A
    // position that the class has but the list does not reach therefore stays visible and empty.
    v.button->gameObject().SetActive(shownSlot >= 0);
    const int slot = slotAt(i);
    if (slot < 0 || p->equipment[static_cast<std::size_t>(slot)].amount <= 0) {
      v.ShowEmpty();
      continue;
    }
    const ItemSlot& worn = p->equipment[static_cast<std::size_t>(slot)];
    // UIEquipment passes the cooldown left here; for an inspected player it is fixed at 0.
    v.Show(worn, UIEquipment::NumberFor(worn), 0.0f);
  }
  const std::string line = "Attack " + std::to_string(p->attack()) + "   Armor " + std::to_string(p->armor());
  // The line is composed on each update but assigned only when it differs.
  if (stats->text != line) stats->text = line;
}

}  // namespace tessera
