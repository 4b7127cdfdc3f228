/*
 * Builds and runs the local player's inventory window. Create lays out 24 slots and leaves the
 * window hidden; Update lays it out again when the usable slot count changes, then redraws the
 * usable slots and the gold. Each slot button carries its index into Press or DropOut, which check
 * it against the live inventory before acting. A press goes to pressOverride first, then to the
 * split chooser or the item card.
 */
#include "player/UIInventory.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIWidgets.hpp"
#include "player/WindowRoom.hpp"

namespace tessera {

namespace {

constexpr float kPad = 12.0f;
constexpr float kHeader = 34.0f;
constexpr float kFooter = 26.0f;
constexpr float kBottom = 120.0f;  // above the quick slots and the window buttons

// Shows all three units, zeros included: 12345 gives "1g 23s 45b" and 7 gives "0g 0s 7b".
std::string goldText(std::int64_t amount) {
  return std::to_string(amount / 10000) + "g " + std::to_string((amount % 10000) / 100) + "s " +
         std::to_string(amount % 100) + "b";
}

}  // namespace

UIInventory& UIInventory::Create(GameObject& canvas) {
  Scene& scene = canvas.scene();
  GameObject& root = UIWidgets::Box(scene, "UIInventory", &canvas.transform(), {0.0f, 0.0f}, {100.0f, 100.0f});
  auto& ui = root.AddComponent<UIInventory>();
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.title = Ref<Text>(&UIWidgets::TextChild(scene, "Title", root.transform(), {kPad, 0.0f}, {160.0f, 22.0f}, "Inventory", 17));
  ui.gold = Ref<Text>(&UIWidgets::TextChild(scene, "Gold", root.transform(), {kPad, 6.0f}, {200.0f, 18.0f}, "", 13));
  // Layout moves the title, so the title must exist by now.
  ui.Layout(24);
  root.SetActive(false);
  return ui;
}

// Rows of slots under the title, the window sized to hold them, placed at the right edge.
void UIInventory::Layout(int count) {
  laidOut_ = count;
  const float step = UIWidgets::kSlotSize + UIWidgets::kSlotGap;
  // Rounds up to whole rows: 24 slots take 4 rows, 25 take 5. Zero slots still get one row.
  const int rows = std::max(1, (count + kColumns - 1) / kColumns);
  // Each column step includes a gap, so the one after the last column is taken off again.
  const Vector2 size{kPad * 2 + kColumns * step - UIWidgets::kSlotGap, kHeader + kFooter + rows * step + kPad};
  auto* rect = GetComponent<RectTransform>();
  rect->size = size;
  rect->anchoredPosition = WindowRoom::ByRightEdge(WindowRoom::Screen(game()), size, kBottom);
  title->GetComponent<RectTransform>()->anchoredPosition = {kPad, size.y - kHeader + 6.0f};
  // Views are only added, never removed: a smaller count hides the surplus below and a larger one
  // shows it again. A view's index therefore stays the one its callbacks captured.
  while (static_cast<int>(slots_.size()) < count) {
    const int i = static_cast<int>(slots_.size());
    slots_.push_back(ItemSlotView::Create(scene(), transform(), "Slot" + std::to_string(i), {}, [this, i] { Press(i); }));
    // Dragged out of the window onto the world: the whole stack is dropped (the server checks it).
    slots_.back().button->onDroppedOutside.AddListener([this, i] { DropOut(i); });
  }
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    GameObject& o = slots_[static_cast<std::size_t>(i)].button->gameObject();
    o.SetActive(i < count);
    const int row = i / kColumns, column = i % kColumns;
    // All slots are placed again, not just new ones, because y is measured from the bottom edge
    // and a change in rows moves the top. Row 0 ends up directly under the header.
    o.GetComponent<RectTransform>()->anchoredPosition = {kPad + column * step, size.y - kHeader - (row + 1) * step};
  }
}

bool UIInventory::isOpen() const { return gameObject().activeSelf(); }

void UIInventory::Show(bool shown) {
  // Placed for the screen it opens on: a window resized since keeps it in view.
  if (shown) {
    auto* rect = GetComponent<RectTransform>();
    rect->anchoredPosition = WindowRoom::ByRightEdge(WindowRoom::Screen(game()), rect->size, kBottom);
  }
  gameObject().SetActive(shown);
  // The card is closed without restoring its opener, which would bring back the window just
  // hidden.
  if (!shown && popup && popup->isOpen()) popup->Close(false);
}

void UIInventory::Toggle() { Show(!isOpen()); }

void UIInventory::Press(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || static_cast<std::size_t>(index) >= p->inventory.size()) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0) return;
  // Asked only after the index and amount checks, so an override sees filled slots only. Returning
  // false lets the normal press go on.
  if (pressOverride && pressOverride(index)) return;
  const Input& input = Input::of(game());
  bool split = false;
  for (KeyCode k : p->inventorySplitKeys) split = split || input.GetKey(k);
  // A single item cannot be split and opens the card even with a split key held. The chooser gets
  // one less than the stack, 4 for a stack of 5, so that one item stays behind.
  if (split && slot.amount >= 2 && chooser) {
    chooser->Open(index, UIInventoryPopupSplit::Mode::Split, slot.amount - 1, 0, &gameObject());
  } else if (popup) {
    popup->Open(UIInventoryPopup::Source::Inventory, index, &gameObject());
  }
}

void UIInventory::DropOut(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || static_cast<std::size_t>(index) >= p->inventory.size()) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  // Bound items (linked not 0) stay where they are; the -1 stands for the whole stack.
  if (slot.amount > 0 && slot.item.linked == 0) p->CmdDropItemFromInventory(index, -1);
}

void UIInventory::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    Show(false);
    return;
  }
  const int count = PlayerInventory::UsableSlots(*p);
  // Must come before the loop, which indexes one view per usable slot.
  if (count != laidOut_) Layout(count);
  for (int i = 0; i < count; ++i) {
    const ItemSlot& slot = p->inventory[static_cast<std::size_t>(i)];
    ItemSlotView& v = slots_[static_cast<std::size_t>(i)];
    if (slot.amount <= 0) {
      v.ShowEmpty();
    } else {
      // Redrawn on every update without a cache, since the cooldown runs on while the slot itself
      // stays the same.
      v.Show(slot, ItemSlotView::AmountText(slot), ItemSlotView::CooldownLeft(*p, slot));
    }
  }
  // The cache starts at -1, so a balance of 0 is written the first time too.
  if (p->gold() != shownGold_) {
    shownGold_ = p->gold();
    gold->text = goldText(shownGold_);
  }
}

}  // namespace tessera
