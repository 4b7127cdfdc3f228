/*
 * Runs the player stall's windows: the stall panel, the card of one entry, and the picker and
 * pricing steps for putting an item up. Create wires the buttons to methods that switch windows or
 * send commands; the stall lists themselves aren't changed here, so a result shows when Update
 * redraws from the player's data. Each frame Update works out whose stall to show from ownOpen_
 * and the registry's inspectedPlayer, and hides the panel while another step is open. Press takes
 * inspectedPlayer away for the time of the card, and Back returns it.
 */
#include "ui/UIMerchant.hpp"

#include <algorithm>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIWidgets.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kStep = UIWidgets::kSlotSize + UIWidgets::kSlotGap;
constexpr float kPad = UISkin::kPadding;
constexpr float kRow = 32.0f;
// Each step holds a slot and its gap, and the last column needs no gap behind it: 4 columns are 4
// slots and 3 gaps.
constexpr float kPanelWidth = 2 * kPad + UIMerchant::kColumns * kStep - UIWidgets::kSlotGap;
constexpr int kPickerColumns = 8;
constexpr int kPickerSlots = 24;
constexpr float kPickerWidth = 2 * kPad + kPickerColumns * kStep - UIWidgets::kSlotGap;

// Null stands for an entry that isn't there, which callers test for. The pointer leads into the
// live list, so don't keep it past a change of that list.
const ItemMerchant* entryOf(const Player& owner, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= owner.inventoryMerchant.size()) return nullptr;
  return &owner.inventoryMerchant[static_cast<std::size_t>(index)];
}

// The gold part is written even at 0, the gems only above 0.
std::string priceText(const ItemMerchant& e) {
  std::string text = "Price: " + MarketText::Money(e.gold);
  if (e.coins > 0) text += " and " + std::to_string(e.coins) + " gems";
  return text;
}

std::string nameOf(const Item& item) {
  const ScriptableItem* data = ScriptableItem::Find(item.hash);
  return data != nullptr ? data->itemName : "?";
}

InputField& numberField(Scene& scene, const UISkin& skin, Transform& parent, const std::string& name, const Rect& r) {
  GameObject& field = scene.CreateObject(name, &parent);
  auto& rt = field.AddComponent<RectTransform>();
  rt.anchoredPosition = {r.x, r.y};
  rt.size = {r.width, r.height};
  field.AddComponent<Panel>().color = skin.colors().slot;
  InputField& input = field.AddComponent<InputField>();
  input.setCharacterLimit(15);
  return input;
}

}  // namespace

UIMerchant& UIMerchant::Create(Scene& scene, UIInventoryPopupSplit* chooser) {
  const UISkin& skin = UISkin::of(scene.game());
  UIMerchant& ui = scene.CreateObject("Merchant").AddComponent<UIMerchant>();
  ui.chooser = Ref<UIInventoryPopupSplit>(chooser);
  if (chooser != nullptr) {
    // The chooser hands the slot and the chosen amount back here, so a split stack rejoins the
    // path of a single item at OpenPricing.
    chooser->senders[UIInventoryPopupSplit::Mode::Stall] = [&ui](Player&, std::int32_t slot, std::int32_t amount) {
      ui.OpenPricing(slot, amount);
    };
  }

  // The stall panel, at the left edge beside the inspect window.
  const float rows = UIMerchant::kMaxShown / UIMerchant::kColumns;
  // 16 slots in 4 columns make 4 rows; the two extra rows at the bottom hold the sort buttons and
  // the put-up button.
  const float height = UISkin::kTitleHeight + rows * kStep + 2 * kRow + 3 * kPad;
  GameObject& p = skin.Window(scene, "UIMerchant", {0, 0, kPanelWidth, height}, "Stall");
  UIAnchor& anchor = p.AddComponent<UIAnchor>();
  anchor.pivot = {0.0f, 0.5f};
  anchor.offset = {8.0f, 0.0f};
  ui.panel = Ref<GameObject>(&p);
  Transform& t = p.transform();
  ui.title = Ref<Text>(&skin.Label(scene, t, "Owner", {kPad, height - UISkin::kTitleHeight, kPanelWidth - 2 * kPad, 28}, "",
                                   UISkin::kFontSmall, TextAlign::MiddleLeft));
  const float top = height - UISkin::kTitleHeight - kPad;
  for (int i = 0; i < kMaxShown; ++i) {
    const float x = kPad + static_cast<float>(i % kColumns) * kStep;
    // y is a slot's lower edge and rows run downward, hence the + 1: slot 5 is in column 1 of row
    // 1 and lies at top - 2 * kStep.
    const float y = top - static_cast<float>(i / kColumns + 1) * kStep;
    ui.slots.push_back(ItemSlotView::Create(scene, t, "Entry" + std::to_string(i), {x, y}, [&ui, i] { ui.Press(i); }));
  }
  Button& add = skin.TextButton(scene, t, "Add", {kPad, kPad, kPanelWidth - 2 * kPad, kRow - 2}, "Put up an item",
                                skin.colors().buttonConfirm);
  add.onClick.AddListener([&ui] { ui.OpenPut(); });
  ui.addButton = Ref<Button>(&add);
  // The bag's and the bank's sorts, as in the bank window, above the put-up button.
  const float half = (kPanelWidth - 2 * kPad - 6) / 2;
  Button& sortBag = skin.TextButton(scene, t, "SortInventory", {kPad, kPad + kRow, half, kRow - 2}, "Sort bag");
  sortBag.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) me->CmdSortInventory();
  });
  ui.sortBagButton = Ref<Button>(&sortBag);
  Button& sortBank = skin.TextButton(scene, t, "SortBank", {kPad + half + 6, kPad + kRow, half, kRow - 2}, "Sort bank");
  sortBank.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) MarketCalls::CmdSortInventoryBank(*me);
  });
  ui.sortBankButton = Ref<Button>(&sortBank);
  p.SetActive(false);

  // The entry card.
  GameObject& card = skin.Window(scene, "UIMerchantEntry", {0, 0, 300, 210}, "");
  card.AddComponent<UIAnchor>();
  ui.card = Ref<GameObject>(&card);
  Transform& c = card.transform();
  ui.cardTitle = Ref<Text>(&skin.Label(scene, c, "Name", {kPad, 166, 280, 30}, "", UISkin::kFontTitle));
  ui.cardPrice = Ref<Text>(&skin.Label(scene, c, "Price", {kPad, 132, 280, 28}, "", UISkin::kFontBody));
  ui.cardPurse = Ref<Text>(&skin.Label(scene, c, "Purse", {kPad, 104, 280, 24}, "", UISkin::kFontSmall));
  Button& buy = skin.TextButton(scene, c, "Buy", {kPad, 56, 280, 38}, "Buy", skin.colors().buttonConfirm);
  buy.onClick.AddListener([&ui] { ui.Act(); });
  ui.buyButton = Ref<Button>(&buy);
  // Shares Buy's rectangle, so only one of the two may be active at a time; Press sees to that.
  // Both run Act, which decides by the owner what to send.
  Button& remove = skin.TextButton(scene, c, "Remove", {kPad, 56, 280, 38}, "Take back", skin.colors().buttonDanger);
  remove.onClick.AddListener([&ui] { ui.Act(); });
  ui.removeButton = Ref<Button>(&remove);
  skin.TextButton(scene, c, "Back", {kPad, kPad, 280, 38}, "Back").onClick.AddListener([&ui] { ui.Back(); });
  card.SetActive(false);

  // The put-on-stall picker: the own inventory.
  const float pickerHeight = UISkin::kTitleHeight + (kPickerSlots / kPickerColumns) * kStep + 2 * kPad;
  GameObject& picker = skin.Window(scene, "UIMerchantPut", {0, 0, kPickerWidth, pickerHeight}, "Put up an item");
  picker.AddComponent<UIAnchor>();
  UIWindow::Add(scene, picker, UIWindow::CloseOption::DeactivateWindow);
  ui.picker = Ref<GameObject>(&picker);
  for (int i = 0; i < kPickerSlots; ++i) {
    const float x = kPad + static_cast<float>(i % kPickerColumns) * kStep;
    const float y = pickerHeight - UISkin::kTitleHeight - kPad - static_cast<float>(i / kPickerColumns + 1) * kStep;
    ui.pickerSlots.push_back(
        ItemSlotView::Create(scene, picker.transform(), "Slot" + std::to_string(i), {x, y}, [&ui, i] { ui.PickSlot(i); }));
  }
  picker.SetActive(false);

  // The pricing window: gold (in bronze) and gems for the whole entry.
  GameObject& pricing = skin.Window(scene, "UIMerchantPrice", {0, 0, 320, 220}, "Price");
  pricing.AddComponent<UIAnchor>();
  ui.pricing = Ref<GameObject>(&pricing);
  Transform& pr = pricing.transform();
  ui.pricingTitle = Ref<Text>(&skin.Label(scene, pr, "Item", {kPad, 150, 300, 28}, "", UISkin::kFontBody));
  skin.Label(scene, pr, "GoldLabel", {kPad, 110, 130, 30}, "Gold (bronze)", UISkin::kFontSmall);
  ui.goldField = Ref<InputField>(&numberField(scene, skin, pr, "GoldField", {150, 110, 160, 30}));
  skin.Label(scene, pr, "GemsLabel", {kPad, 72, 130, 30}, "Gems", UISkin::kFontSmall);
  ui.gemsField = Ref<InputField>(&numberField(scene, skin, pr, "GemsField", {150, 72, 160, 30}));
  skin.TextButton(scene, pr, "Confirm", {kPad, kPad, 145, 40}, "Put up", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.ConfirmPricing(); });
  // One step back leads to the picker, not to the stall; the typed prices are cleared by the next
  // OpenPricing.
  skin.TextButton(scene, pr, "Back", {165, kPad, 145, 40}, "Back").onClick.AddListener([&ui] {
    ui.pricing->SetActive(false);
    ui.OpenPut();
  });
  pricing.SetActive(false);
  return ui;
}

bool UIMerchant::cardOpen() const { return card && card->activeSelf(); }

void UIMerchant::ToggleOwn() {
  Player* me = Player::localPlayer();
  if (me == nullptr) return;
  // The card, the picker and the pricing count as open too, so the button closes whichever step is
  // up instead of opening the stall over it. The card is dropped without Back, so the player it
  // took over isn't inspected again.
  if (ownOpen_ || cardOpen() || picker->activeSelf() || pricing->activeSelf()) {
    ownOpen_ = false;
    if (cardOpen()) card->SetActive(false);
    picker->SetActive(false);
    pricing->SetActive(false);
    cardOwner_ = Ref<Player>();
    return;
  }
  Ref<Player>& inspected = PlayerRegistry::of(game()).inspectedPlayer;
  // Another inspected player has to go first, or the next Update would see one and clear ownOpen_
  // again.
  if (inspected.get() != nullptr && inspected.get() != me) inspected.reset();
  ownOpen_ = true;
}

void UIMerchant::Press(int index) {
  Player* owner = shown_.get();
  // shown_ is null while Update keeps the panel hidden, and an empty slot has no entry; either way
  // the press does nothing.
  const ItemMerchant* e = owner != nullptr ? entryOf(*owner, index) : nullptr;
  if (e == nullptr) return;
  PlayerRegistry& registry = PlayerRegistry::of(game());
  // The card takes the inspected player over: the inspect window closes until it gives it back.
  cardOwner_ = shown_;
  cardIndex_ = index;
  // Read before ownOpen_ is cleared on the next line; Back uses it to choose between reopening the
  // own stall and restoring the inspected player.
  cardFromOwn_ = ownOpen_;
  ownOpen_ = false;
  registry.inspectedPlayer.reset();
  const bool own = owner == Player::localPlayer();
  cardTitle->text = nameOf(e->item) + (e->amount > 1 ? " x" + std::to_string(e->amount) : "");
  cardTitle->color = e->item.rarety == 0 ? Color::white() : e->item.getRaretyColor();
  cardPrice->text = priceText(*e);
  buyButton->gameObject().SetActive(!own);
  removeButton->gameObject().SetActive(own);
  // Hidden here because Update returns early while the card is open and doesn't touch the panel.
  panel->SetActive(false);
  card->SetActive(true);
}

// Undoes what Press took over. The panel isn't shown here: restoring ownOpen_ or inspectedPlayer
// is enough for Update to bring it back, if the player is alive and no other step is open.
void UIMerchant::Back() {
  card->SetActive(false);
  if (cardFromOwn_) {
    ownOpen_ = true;
  } else {
    // If the owner is gone, cardOwner_ gives null and nobody is inspected.
    PlayerRegistry::of(game()).inspectedPlayer = cardOwner_;
  }
  cardFromOwn_ = false;
  cardOwner_ = Ref<Player>();
}

// The press acts only when the guard time has passed; every press moves the guard on.
void UIMerchant::Act() {
  Player* me = Player::localPlayer();
  Player* owner = cardOwner_.get();
  if (me == nullptr || owner == nullptr) return Back();
  const double now = me->networkTime();
  const bool acts = guard_ < now;
  // A refused press extends the wait as well. With 0.5 seconds, a press at 10.0 acts and sets the
  // guard to 10.5; one at 10.3 is refused and sets 10.8, so one at 10.6 is refused too.
  guard_ = now + kGuardSeconds;
  if (!acts) return;
  const ItemMerchant* e = entryOf(*owner, cardIndex_);
  const int index = cardIndex_;
  // A copy, so that the offer sent below is the entry as read here and not a look into the live
  // list. After this, e serves only for the null test.
  const ItemMerchant seen = e != nullptr ? *e : ItemMerchant{};
  Back();
  // An entry that has gone still closes the card, but no command is sent.
  if (e == nullptr) return;
  if (owner == me) {
    MarketCalls::CmdRemoveItemMerchant(*me, index);
  } else {
    // The buyer sends hash, amount and both prices along with the index, since the index alone
    // doesn't tell which entry was on the card.
    MarketCalls::CmdBuyItemMerchant(*me, index, owner->id.get(), {seen.item.hash, seen.amount, seen.gold, seen.coins});
  }
}

void UIMerchant::OpenPut() {
  if (Player::localPlayer() == nullptr) return;
  // Only the panel is hidden; ownOpen_ and the inspected player stay as they are, so Update shows
  // the stall again once the later steps are closed.
  panel->SetActive(false);
  picker->SetActive(true);
}

void UIMerchant::PickSlot(int index) {
  Player* me = Player::localPlayer();
  // The picker has 24 tiles whatever the bag's size, so a tile number past the usable slots must
  // stop here before the inventory is read.
  if (me == nullptr || index >= PlayerInventory::UsableSlots(*me)) return;
  const ItemSlot& slot = me->inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0 || slot.item.linked != 0) return;  // bound items stay
  picker->SetActive(false);
  // A single item has nothing to split. Without a chooser one piece is offered, so a stack of 20
  // goes up as 1.
  if (slot.amount <= 1 || !chooser) {
    OpenPricing(index, 1);
  } else {
    chooser->Open(index, UIInventoryPopupSplit::Mode::Stall, slot.amount, 0, nullptr);
  }
}

void UIMerchant::OpenPricing(std::int32_t inventoryIndex, std::int32_t amount) {
  Player* me = Player::localPlayer();
  // Checked again, because the call may come from the chooser some time after PickSlot made its
  // own check.
  if (me == nullptr || inventoryIndex < 0 || inventoryIndex >= PlayerInventory::UsableSlots(*me)) return;
  pricingSlot_ = inventoryIndex;
  pricingAmount_ = amount;
  const ItemSlot& slot = me->inventory[static_cast<std::size_t>(inventoryIndex)];
  pricingTitle->text = nameOf(slot.item) + (amount > 1 ? " x" + std::to_string(amount) : "");
  // Emptied so that the prices typed for the last item don't carry over to this one.
  goldField->setText("");
  gemsField->setText("");
  picker->SetActive(false);
  pricing->SetActive(true);
}

void UIMerchant::ConfirmPricing() {
  Player* me = Player::localPlayer();
  if (me == nullptr) return;
  // Slot and amount are those of the last OpenPricing. The window closes without waiting for an
  // answer.
  MarketCalls::CmdAddItemToMerchant(*me, pricingSlot_, pricingAmount_, MarketText::Parse(goldField->text()),
                                    MarketText::Parse(gemsField->text()));
  pricing->SetActive(false);
  // Back to the own stall, where the new entry appears.
  ownOpen_ = true;
}

void UIMerchant::DrawStall(Player& me, Player& owner) {
  const bool own = &owner == &me;
  // An empty display name falls back to the name of the player itself.
  const std::string& name = owner.nameShow.get().empty() ? owner.name() : owner.nameShow.get();
  title->text = own ? "yours" : name;
  addButton->gameObject().SetActive(own);
  sortBagButton->gameObject().SetActive(own);
  // The server sorts the bank only beside a banker.
  sortBankButton->gameObject().SetActive(own && bankInReach && bankInReach());
  // The clamp keeps the size within the 16 tiles that Create built. A stall of size 6 with 2
  // entries shows 2 items and 4 empty tiles and hides the other 10.
  const int size = std::clamp(owner.inventoryMerchantSize.get(), 0, kMaxShown);
  for (int i = 0; i < kMaxShown; ++i) {
    ItemSlotView& v = slots[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < size);
    const ItemMerchant* e = entryOf(owner, i);
    if (i >= size || e == nullptr) {
      v.ShowEmpty();
      continue;
    }
    // ItemSlotView draws an ItemSlot, so the entry is wrapped in one for the call; a stall entry
    // has no cooldown to show, hence the 0.
    const ItemSlot shown(e->item, e->amount);
    v.Show(shown, ItemSlotView::AmountText(shown), 0.0f);
  }
}

void UIMerchant::DrawPicker(Player& me) {
  const int usable = PlayerInventory::UsableSlots(me);
  for (int i = 0; i < kPickerSlots; ++i) {
    ItemSlotView& v = pickerSlots[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < usable);
    // Skipping here also keeps the read below inside the usable part of the inventory. Bound items
    // are drawn like others; PickSlot is what refuses them.
    if (i >= usable) continue;
    const ItemSlot& s = me.inventory[static_cast<std::size_t>(i)];
    if (s.amount <= 0) {
      v.ShowEmpty();
    } else {
      v.Show(s, ItemSlotView::AmountText(s), ItemSlotView::CooldownLeft(me, s));
    }
  }
}

void UIMerchant::Update() {
  Player* me = Player::localPlayer();
  if (me == nullptr) {
    // Without a local player the whole flow ends, whichever step it was in.
    for (GameObject* g : {panel.get(), card.get(), picker.get(), pricing.get()}) {
      if (g != nullptr) g->SetActive(false);
    }
    ownOpen_ = false;
    return;
  }
  // Has to come before the card branch, which returns early.
  if (picker->activeSelf()) DrawPicker(*me);
  if (cardOpen()) {
    // The entry can vanish under the open card when the list gets shorter or its owner disappears;
    // the card then gives its stall back by itself.
    if (cardOwner_.get() == nullptr || entryOf(*cardOwner_.get(), cardIndex_) == nullptr) {
      Back();
    } else {
      cardPurse->text = "Your gold: " + MarketText::Money(me->gold());
    }
    return;
  }
  Player* inspected = PlayerRegistry::of(game()).inspectedPlayer.get();
  // A tap on another player shows that player's stall instead of the own.
  if (ownOpen_ && inspected != nullptr && inspected != me) ownOpen_ = false;
  // Inspecting the local player shows the own stall as well, with ownOpen_ still false.
  Player* owner = ownOpen_ ? me : inspected;
  const bool busy = picker->activeSelf() || pricing->activeSelf() || 
                    (chooser && chooser->isOpen() && chooser->mode() == UIInventoryPopupSplit::Mode::Stall);
  // A dead player sees no stall, but ownOpen_ isn't cleared, so the own stall returns once health
  // is above 0.
  const bool shown = owner != nullptr && !busy && me->health() > 0;
  panel->SetActive(shown);
  // Set together with the visibility, because Press looks its entry up through shown_ and must
  // find no owner while the panel is hidden.
  shown_ = Ref<Player>(shown ? owner : nullptr);
  if (shown) DrawStall(*me, *owner);
}

}  // namespace tessera
