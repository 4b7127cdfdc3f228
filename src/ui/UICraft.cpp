/*
 * Builds the smith's window once, hidden, and then drives it by polling: Open stores the level
 * range and the mode, Press remembers a slot index, and each Update redraws the grid and the side
 * texts from the local player's live inventory. The index in chosen_ is the only record of the
 * choice, with -1 for none, so it is checked against the usable slots before it is used. Confirm
 * tests the materials, sends one command and drops the choice.
 */
#include "ui/UICraft.hpp"

#include <cmath>
#include <cstdio>

#include "data/ScriptableItem.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "economy/EconomyCommands.hpp"
#include "engine/Button.hpp"
#include "engine/Color.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/SoftPopupPanel.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr float kStep = 56.0f;
constexpr float kGridWidth = 2 * UISkin::kPadding + kColumns * kStep;
constexpr float kSideWidth = 260.0f;
constexpr float kWidth = kGridWidth + kSideWidth;

const char* kRarities[] = {"common", "uncommon", "rare", "epic", "legendary"};

std::string nameOf(const Item& item) {
  const ScriptableItem* data = ScriptableItem::Find(item.hash);
  if (data == nullptr) return "?";
  return (data->itemName.empty() ? data->name() : data->itemName) + " (" + kRarities[std::min<int>(item.rarety, 4)] +
         ", level " + std::to_string(item.level) + ")";
}

GameObject& group(Scene& scene, Transform& parent, const char* name, float x, float y, float w, float h) {
  GameObject& g = scene.CreateObject(name, &parent);
  auto& rt = g.AddComponent<RectTransform>();
  rt.anchoredPosition = {x, y};
  rt.size = {w, h};
  return g;
}

}  // namespace

// Rounds up, so 0.2 seconds still reads 00:00:01 instead of looking finished. The test is a
// negated "greater than" so that NaN, which is not greater than zero, also lands on the zeros.
// Hours wrap at a day: 3661.2 seconds becomes 3662 and reads 01:01:02, while 90000 seconds (25
// hours) reads 01:00:00.
std::string UICraft::Clock(double seconds) {
  if (!(seconds > 0.0)) return "00:00:00";
  const auto total = static_cast<std::int64_t>(std::ceil(seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>((total / 3600) % 24),
                static_cast<long long>((total / 60) % 60), static_cast<long long>(total % 60));
  return text;
}

// An empty result means accepted. The amount comes first, so the item of an empty slot is never
// examined. Fusion ignores the smith's level range; the other two modes allow both bounds, so with
// a range of 10 to 20 a level 20 piece passes and a level 21 piece is too high, and only then do
// they ask CraftRules whether the piece itself qualifies.
std::string UICraft::Refusal(Mode mode, const ItemSlot& slot, std::int32_t levelMin, std::int32_t levelMax) {
  if (slot.amount <= 0) return "Item not eligible";
  if (mode == Mode::Fuse) return CraftRules::Eligible(slot.item) ? "" : "Item not eligible";
  if (static_cast<std::int64_t>(slot.item.level) < levelMin) return "Item level too low";
  if (static_cast<std::int64_t>(slot.item.level) > levelMax) return "Item level too high";
  const bool ok = mode == Mode::Upgrade ? CraftRules::Upgradable(slot.item) : CraftRules::Recyclable(slot.item);
  return ok ? "" : "Item not eligible";
}

// The component sits on its own "Craft" object, not on the window, so hiding the window leaves the
// component's object active. Every button callback holds a reference to the component, which must
// therefore outlive the buttons. Positions count up from the bottom left.
UICraft& UICraft::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UICraft& ui = scene.CreateObject("Craft").AddComponent<UICraft>();
  const float height = UISkin::kTitleHeight + UISkin::kButtonHeight + kRows * kStep + 3 * UISkin::kPadding + UISkin::kButtonHeight;
  GameObject& w = skin.Window(scene, "UICraft", {0, 0, kWidth, height}, "The smith");
  w.AddComponent<UIAnchor>().pivot = {0.5f, 0.6f};
  ui.window = Ref<GameObject>(&w);
  const float tabsY = height - UISkin::kTitleHeight - UISkin::kButtonHeight;
  const float tab = (kGridWidth - 4 * UISkin::kPadding) / 3;
  const std::pair<const char*, Mode> tabs[] = {{"Fuse", Mode::Fuse}, {"Upgrade", Mode::Upgrade}, {"Recycle", Mode::Recycle}};
  for (int i = 0; i < 3; ++i) {
    const Mode m = tabs[i].second;
    skin.TextButton(scene, w.transform(), std::string("Tab") + tabs[i].first,
                    {UISkin::kPadding + static_cast<float>(i) * (tab + UISkin::kPadding), tabsY, tab, UISkin::kButtonHeight}, tabs[i].first)
        .onClick.AddListener([&ui, m] { ui.SetMode(m); });
  }
  GameObject& g = group(scene, w.transform(), "Grid", 0, UISkin::kButtonHeight + 2 * UISkin::kPadding, kGridWidth, kRows * kStep);
  ui.grid = Ref<GameObject>(&g);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const float x = UISkin::kPadding + static_cast<float>(i % kColumns) * kStep;
    // Slot 0 belongs at the top left although y grows upwards, so the rows are flipped: slot 0
    // gets y = 3 * 56 = 168 and slot 23 gets 0.
    const float y = static_cast<float>(kRows - 1 - i / kColumns) * kStep;
    ui.slots_.push_back(ItemSlotView::Create(scene, g.transform(), "Slot" + std::to_string(i), {x, y}, [&ui, i] { ui.Press(i); }));
  }
  skin.TextButton(scene, w.transform(), "Leave", {UISkin::kPadding, UISkin::kPadding, kGridWidth - 2 * UISkin::kPadding, UISkin::kButtonHeight}, "Leave")
      .onClick.AddListener([&ui] { ui.Close(); });

  // The side: what the chosen piece becomes and costs.
  const float sx = kGridWidth;
  const float sw = kSideWidth - UISkin::kPadding;
  const float sh = height - UISkin::kTitleHeight - UISkin::kPadding;
  ui.modeText = Ref<Text>(&skin.Label(scene, w.transform(), "Mode", {sx, tabsY, sw, UISkin::kButtonHeight}, "", UISkin::kFontTitle));
  GameObject& d = group(scene, w.transform(), "Details", sx, UISkin::kPadding, sw, sh - UISkin::kButtonHeight - UISkin::kPadding);
  ui.details = Ref<GameObject>(&d);
  float y = sh - 2 * UISkin::kButtonHeight - 2 * UISkin::kPadding - UISkin::kRowHeight * 2;
  ui.itemText = Ref<Text>(&skin.Label(scene, d.transform(), "Item", {0, y, sw, UISkin::kRowHeight * 2}, "", UISkin::kFontSmall));
  // y is a label's lower edge, so each step down subtracts the height of the label about to be
  // placed: two rows for the cost, one for the error.
  y -= UISkin::kRowHeight * 2;
  ui.costText = Ref<Text>(&skin.Label(scene, d.transform(), "Cost", {0, y, sw, UISkin::kRowHeight * 2}, "", UISkin::kFontSmall));
  y -= UISkin::kRowHeight;
  ui.errorText = Ref<Text>(&skin.Label(scene, d.transform(), "Error", {0, y, sw, UISkin::kRowHeight}, "", UISkin::kFontSmall));
  ui.errorText->color = Color::FromBytes(214, 68, 43);
  const float half = (sw - UISkin::kPadding) / 2;
  Button& confirm = skin.TextButton(scene, d.transform(), "Confirm", {0, 0, half, UISkin::kButtonHeight}, "Confirm");
  confirm.onClick.AddListener([&ui] { ui.Confirm(); });
  ui.confirmButton = Ref<Button>(&confirm);
  skin.TextButton(scene, d.transform(), "Back", {half + UISkin::kPadding, 0, half, UISkin::kButtonHeight}, "Back")
      .onClick.AddListener([&ui] { ui.Back(); });
  d.SetActive(false);

  // The craft waiting with the smith.
  GameObject& wt = group(scene, w.transform(), "Waiting", sx, UISkin::kPadding, sw, sh - UISkin::kButtonHeight - UISkin::kPadding);
  ui.waiting = Ref<GameObject>(&wt);
  float wy = sh - 2 * UISkin::kButtonHeight - 2 * UISkin::kPadding - UISkin::kRowHeight * 2;
  ui.waitText = Ref<Text>(&skin.Label(scene, wt.transform(), "Made", {0, wy, sw, UISkin::kRowHeight * 2}, "", UISkin::kFontSmall));
  wy -= UISkin::kRowHeight * 1.5f;
  ui.timerText = Ref<Text>(&skin.Label(scene, wt.transform(), "Timer", {0, wy, sw, UISkin::kRowHeight}, "", UISkin::kFontLarge));
  Button& instant = skin.TextButton(scene, wt.transform(), "Instant", {0, UISkin::kButtonHeight + UISkin::kPadding, sw, UISkin::kButtonHeight}, "Finish now");
  instant.onClick.AddListener([&ui] { ui.BuyInstant(); });
  ui.instantButton = Ref<Button>(&instant);
  ui.instantLabel = Ref<Text>(instant.gameObject().GetComponentInChildren<Text>());
  Button& withdraw = skin.TextButton(scene, wt.transform(), "Withdraw", {0, 0, sw, UISkin::kButtonHeight}, "Withdraw");
  withdraw.onClick.AddListener([&ui] { ui.WithDraw(); });
  ui.withdrawButton = Ref<Button>(&withdraw);
  // Waiting and Details fill the same rectangle, so they must not show together; Update hides the
  // details while a craft waits.
  wt.SetActive(false);
  w.SetActive(false);
  return ui;
}

bool UICraft::isOpen() const { return window && window->activeSelf(); }

// The level range outlives a change of tab, since the tabs call SetMode alone. SetMode also clears
// whatever choice was left from before.
void UICraft::Open(Mode mode, std::int32_t levelMin, std::int32_t levelMax) {
  levelMin_ = levelMin;
  levelMax_ = levelMax;
  window->SetActive(true);
  SetMode(mode);
}

void UICraft::Close() {
  if (window) window->SetActive(false);
  chosen_ = -1;
}

// The choice is dropped because Press checked it against the previous mode; a piece fit for fusion
// may not be upgradable.
void UICraft::SetMode(Mode mode) {
  mode_ = mode;
  chosen_ = -1;
  details->SetActive(false);
  errorText->text = "";
  modeText->text = mode == Mode::Fuse ? "Fusion" : mode == Mode::Upgrade ? "Upgrade" : "Recycling";
}

// Refusals go to the player's popup because errorText lies inside details, which can be hidden
// when a slot is pressed. Without a popup the message is dropped.
void UICraft::showError(const std::string& text) {
  if (SoftPopupPanel* popup = PlayerRegistry::of(game()).uiSoftPopup) popup->Show(text, Color::FromBytes(214, 68, 43));
}

// A refused press leaves the earlier choice and its details as they were. Empty slots and indexes
// past the usable ones are ignored without a message.
void UICraft::Press(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || index >= PlayerInventory::UsableSlots(*p)) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0) return;
  if (const std::string refusal = Refusal(mode_, slot, levelMin_, levelMax_); !refusal.empty()) {
    showError(refusal);
    return;
  }
  showError("");
  chosen_ = index;
  errorText->text = "";
  details->SetActive(true);
}

// The index is tested again because the usable slots can have changed since the press. When
// materials are missing the choice is kept and the details stay open, so the player can read the
// error and try again.
void UICraft::Confirm() {
  Player* p = Player::localPlayer();
  if (p == nullptr || chosen_ < 0 || chosen_ >= PlayerInventory::UsableSlots(*p)) return;
  const ItemSlot slot = p->inventory[static_cast<std::size_t>(chosen_)];
  const std::vector<ItemSlot>& slots = p->inventory.items();
  switch (mode_) {
    case Mode::Fuse:
      if (!CraftRules::CanFuse(slots, slot.item)) {
        errorText->text = "Materials missing";
        return;
      }
      EconomyCommands::CmdCraft(*p, chosen_);
      break;
    case Mode::Upgrade:
      if (p->gold() < SmithCosts::UpgradeGoldCost(slot.item) ||
          CraftRules::HeldByName(slots, SmithCosts::UpgradeMaterial(slot.item.rarety)) < SmithCosts::UpgradeMaterialCount(slot.item)) {
        errorText->text = "Materials missing";
        return;
      }
      EconomyCommands::CmdUpgradeItem(*p, chosen_);
      break;
    case Mode::Recycle: EconomyCommands::CmdRecycleItem(*p, chosen_, 1); break;
  }
  // Dropping the choice after sending means a second press of Confirm finds -1 and sends nothing.
  Back();
}

void UICraft::Back() {
  chosen_ = -1;
  details->SetActive(false);
}

void UICraft::WithDraw() {
  if (Player* p = Player::localPlayer()) EconomyCommands::CmdCraftWithDraw(*p);
}

// interactable carries the price check made by the last updateWaiting, so a direct call obeys it
// just as a click does.
void UICraft::BuyInstant() {
  if (Player* p = Player::localPlayer(); p != nullptr && instantButton->interactable) EconomyCommands::CmdBuyInstantCraft(*p);
}

// Needs a non-null syncToOwner, which Update has checked before calling. The constructor fills the
// piece from its item data first, and the crafted level and rarity then overwrite those values.
void UICraft::updateWaiting(Player& p) {
  const PlayerSyncToOwner* o = p.syncToOwner();
  Item made;
  if (const ScriptableItem* data = ScriptableItem::Find(o->craftItem.get())) {
    made = Item(*data);
    made.level = o->craftLevel.get();
    made.rarety = o->craftRarity.get();
  }
  waitText->text = "Being made: " + nameOf(made) + (p.isVIP() ? "\nVIP: half the wait" : "");
  // craftTimer holds the finishing moment on the network clock, not a duration: 500 against a
  // network time of 380.5 leaves 119.5 seconds, shown as 00:02:00.
  const double left = o->craftTimer.get() - p.networkTime();
  timerText->text = Clock(left);
  const bool running = left > 0.0;
  withdrawButton->gameObject().SetActive(!running);
  instantButton->gameObject().SetActive(running);
  if (running) {
    const std::int32_t price = CraftRules::PriceInstantCraft(left);
    instantLabel->text = "Finish now: " + std::to_string(price) + " diamonds";
    instantButton->interactable = p.coins.get() >= price;
  }
}

// A waiting craft takes over the side only in Fuse mode, so upgrading and recycling stay usable
// meanwhile.
void UICraft::Update() {
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  if (p == nullptr || p->syncToOwner() == nullptr) return Close();
  const bool crafting = mode_ == Mode::Fuse && !p->syncToOwner()->craftItem.get().empty();
  if (waiting->activeSelf() != crafting) waiting->SetActive(crafting);
  if (crafting) {
    // Repeated on each pass because a press on the grid can open the details again while the craft
    // waits.
    details->SetActive(false);
    updateWaiting(*p);
  }
  const int usable = PlayerInventory::UsableSlots(*p);
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    ItemSlotView& v = slots_[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < usable);
    // Past the usable count the inventory may have no such index, so the slot is skipped before it
    // is read.
    if (i >= usable) continue;
    const ItemSlot& slot = p->inventory[static_cast<std::size_t>(i)];
    slot.amount <= 0 ? v.ShowEmpty() : v.Show(slot, ItemSlotView::AmountText(slot), 0.0f);
  }
  if (!details->activeSelf() || chosen_ < 0 || chosen_ >= usable) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(chosen_)];
  // The chosen stack can vanish while the details are open, so the choice ends here before any
  // text is built from an empty slot.
  if (slot.amount <= 0) return Back();
  switch (mode_) {
    case Mode::Fuse:
      itemText->text = "Becomes " + nameOf(CraftRules::Fused(slot.item));
      costText->text = "Takes 3 copies (" + std::to_string(CraftRules::CopiesHeld(p->inventory.items(), slot.item)) + " held) and " +
                       std::to_string(SmithCosts::FusionMaterialCount(slot.item)) + " Oridecon (" +
                       std::to_string(CraftRules::HeldByName(p->inventory.items(), CraftRules::kFusionMaterial)) + " held)";
      break;
    case Mode::Upgrade:
      itemText->text = nameOf(slot.item) + "\nto level " + std::to_string(slot.item.level + 1);
      costText->text = std::to_string(SmithCosts::UpgradeGoldCost(slot.item)) + " gold and " +
                       std::to_string(SmithCosts::UpgradeMaterialCount(slot.item)) + " " + std::string(SmithCosts::UpgradeMaterial(slot.item.rarety));
      break;
    case Mode::Recycle:
      itemText->text = nameOf(slot.item);
      costText->text = "Gives " + std::to_string(CraftRules::RecycleAmount(slot.item)) + " " + std::string(CraftRules::RecycleMaterial(slot.item));
      break;
  }
}

}  // namespace tessera
