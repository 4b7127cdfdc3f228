/*
 * Runs the shop window of an NPC: a grid of sale items, a popup to buy one, and selling through
 * the inventory. Press remembers an entry and raises the popup, Update fills it in, and Buy sends
 * the command. While the shop is open, presses in the inventory are routed to SellPress by an
 * override that Open installs and Close removes. The code here changes no gold or items itself, it
 * only sends commands. The sale list is read afresh from the NPC on each use, so the chosen index
 * is checked against it every time.
 */
#include "ui/UIShop.hpp"

#include "data/ScriptableItem.hpp"
#include "economy/EconomyCommands.hpp"
#include "economy/ShopRules.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/NpcServices.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"
#include "world/Entity.hpp"

namespace tessera {

namespace {

constexpr int kColumns = 4;
constexpr float kStep = 56.0f;
// Four columns of 56 make 224, plus one padding on each side.
constexpr float kWidth = 2 * UISkin::kPadding + kColumns * kStep;

// A price in gems hides one in gold: with 5 gems and 100 gold the text is "5 diamonds". With
// neither it reads "0 gold".
std::string priceText(const ShopRules::Price& price) {
  return price.gems > 0 ? std::to_string(price.gems) + " diamonds" : std::to_string(price.gold) + " gold";
}

}  // namespace

UIShop& UIShop::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIShop& ui = scene.CreateObject("Shop").AddComponent<UIShop>();
  const float height = UISkin::kTitleHeight + 3 * kStep + UISkin::kRowHeight + 3 * UISkin::kPadding + UISkin::kButtonHeight;
  GameObject& w = skin.Window(scene, "UIShop", {0, 0, kWidth, height}, "Shop");
  UIAnchor& anchor = w.AddComponent<UIAnchor>();
  anchor.pivot = {0.25f, 0.6f};
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  for (int i = 0; i < kSlots; ++i) {
    const float x = UISkin::kPadding + static_cast<float>(i % kColumns) * kStep;
    // Slots fill row by row from the top. Slot 5 is in column 1 of the second row, so its lower
    // edge lies 2 * 56 under the title. The window's height has room for three such rows.
    const float y = height - UISkin::kTitleHeight - static_cast<float>(i / kColumns + 1) * kStep;
    // i is copied so that each slot keeps its own number; ui is held by reference and must outlive
    // the slots.
    ui.slots_.push_back(ItemSlotView::Create(scene, w.transform(), "Sale" + std::to_string(i), {x, y}, [&ui, i] { ui.Press(i); }));
  }
  ui.balance = Ref<Text>(&skin.Label(scene, w.transform(), "Balance",
                                     {UISkin::kPadding, UISkin::kButtonHeight + 2 * UISkin::kPadding, kWidth - 2 * UISkin::kPadding, UISkin::kRowHeight},
                                     "", UISkin::kFontSmall));
  skin.TextButton(scene, w.transform(), "Leave", {UISkin::kPadding, UISkin::kPadding, kWidth - 2 * UISkin::kPadding, UISkin::kButtonHeight}, "Leave")
      .onClick.AddListener([&ui] { ui.Close(); });

  // The buy popup, over the shop.
  const float pw = 280.0f, ph = 190.0f;
  // A window of its own and not a child of the shop, so Close has to hide both.
  GameObject& p = skin.Window(scene, "UIShopBuy", {0, 0, pw, ph}, "Buy");
  p.AddComponent<UIAnchor>();
  ui.popup = Ref<GameObject>(&p);
  float y = ph - UISkin::kTitleHeight - UISkin::kRowHeight;
  ui.popupTitle = Ref<Text>(&skin.Label(scene, p.transform(), "Item", {UISkin::kPadding, y, pw - 2 * UISkin::kPadding, UISkin::kRowHeight}, ""));
  y -= UISkin::kRowHeight;
  ui.popupAmount = Ref<Text>(&skin.Label(scene, p.transform(), "Amount", {UISkin::kPadding, y, pw - 2 * UISkin::kPadding, UISkin::kRowHeight}, ""));
  y -= UISkin::kRowHeight;
  ui.popupPrice = Ref<Text>(&skin.Label(scene, p.transform(), "Price", {UISkin::kPadding, y, pw - 2 * UISkin::kPadding, UISkin::kRowHeight}, ""));
  const float bw = (pw - 3 * UISkin::kPadding) / 2;
  Button& buy = skin.TextButton(scene, p.transform(), "BuyButton", {UISkin::kPadding, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Buy");
  buy.onClick.AddListener([&ui] { ui.Buy(); });
  ui.buyButton = Ref<Button>(&buy);
  skin.TextButton(scene, p.transform(), "Back", {2 * UISkin::kPadding + bw, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Back")
      .onClick.AddListener([&ui] { ui.Back(); });
  p.SetActive(false);
  w.SetActive(false);
  return ui;
}

// Without an NPC, a lookup or services the list is empty, and the callers treat that as nothing
// for sale.
std::vector<UIShop::Entry> UIShop::entries() const {
  std::vector<Entry> out;
  Entity* npc = npc_.get();
  if (npc == nullptr) return out;
  const auto& lookup = PlayerRegistry::of(game()).npcServicesOf;
  const NpcServices* services = lookup ? lookup(*npc) : nullptr;
  if (services == nullptr) return out;
  for (const NpcSaleEntry& e : services->saleItems) {
    const ScriptableItem* data = ScriptableItem::Find(std::string_view(e.item));
    // An unknown item keeps its place with hash 0 instead of being left out. The index is what
    // CmdBuyItem gets, so dropping an entry would shift the ones after it and buy the wrong item.
    out.push_back({data != nullptr ? Item(*data).hash : 0, e.amount});
  }
  return out;
}

bool UIShop::isOpen() const { return window && window->activeSelf(); }

// The balances start at -1 so that the first Update sees a difference and writes the text, even
// for a player with 0 gold. The popup is hidden in case it was left open for another NPC.
void UIShop::Open(Entity& npc) {
  npc_ = Ref<Entity>(&npc);
  chosen_ = -1;
  shownGold_ = shownGems_ = -1;
  window->SetActive(true);
  popup->SetActive(false);
  if (UIInventory* inv = inventory.get()) {
    // The override captures this component, so it must not stay installed once the component is
    // gone.
    inv->pressOverride = [this](int index) { return SellPress(index); };
    inv->Show(true);
  }
}

// Forgetting the NPC also empties entries(), so later presses find nothing to choose. It can be
// called again when already closed.
void UIShop::Close() {
  if (window) window->SetActive(false);
  if (popup) popup->SetActive(false);
  npc_ = Ref<Entity>();
  if (UIInventory* inv = inventory.get()) inv->pressOverride = nullptr;
  // A sale is made at the shop: its chooser goes with it.
  if (UIInventoryPopupSplit* c = chooser.get(); c != nullptr && c->isOpen() && c->mode() == UIInventoryPopupSplit::Mode::Sell) {
    c->Close(false);
  }
}

// Presses on places past the list or on unknown items are ignored. Only the index is kept here;
// Update writes the popup's title, amount and price.
void UIShop::Press(int entry) {
  const std::vector<Entry> list = entries();
  if (entry < 0 || entry >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(entry)].hash == 0) return;
  chosen_ = entry;
  popup->SetActive(true);
}

// The list may have changed since the press, so the index is checked again. Whether the player can
// pay is taken from the button state that Update last set. Back clears the choice, so a second
// click sends nothing.
void UIShop::Buy() {
  Player* p = Player::localPlayer();
  const std::vector<Entry> list = entries();
  if (p == nullptr || chosen_ < 0 || chosen_ >= static_cast<int>(list.size()) || !buyButton->interactable) return;
  // Always the whole bundle.
  EconomyCommands::CmdBuyItem(*p, chosen_, list[static_cast<std::size_t>(chosen_)].amount);
  Back();
}

void UIShop::Back() {
  popup->SetActive(false);
  chosen_ = -1;
}

// Returns false without a player, with the shop closed or for an index outside the inventory. An
// empty slot returns true although nothing is sold.
bool UIShop::SellPress(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || !isOpen() || index < 0 || static_cast<std::size_t>(index) >= p->inventory.size()) return false;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0) return true;
  // A single item is sold at once. A stack of 5 opens the chooser with 5 as its amount, and the
  // command goes out through the sender registered just before.
  if (slot.amount < 2) {
    EconomyCommands::CmdSellItem(*p, index, 1);
  } else if (UIInventoryPopupSplit* c = chooser.get()) {
    c->senders[UIInventoryPopupSplit::Mode::Sell] = [](Player& pl, std::int32_t s, std::int32_t n) { EconomyCommands::CmdSellItem(pl, s, n); };
    c->Open(index, UIInventoryPopupSplit::Mode::Sell, slot.amount, slot.item.sellPrice, nullptr);
  }
  return true;
}

void UIShop::Update() {
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  Entity* npc = npc_.get();
  // The null tests must come first, as the distance reads both positions. Walking more than
  // kCloseDistance away closes the shop like a press on Leave.
  if (p == nullptr || npc == nullptr || Vector2::Distance(p->position2D(), npc->position2D()) > kCloseDistance) {
    Close();
    return;
  }
  // One list serves both the slots and the popup, so they agree within a frame.
  const std::vector<Entry> list = entries();
  for (int i = 0; i < kSlots; ++i) {
    ItemSlotView& v = slots_[static_cast<std::size_t>(i)];
    const bool used = i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)].hash != 0;
    v.button->gameObject().SetActive(used);
    if (!used) continue;
    // A bare item with just its hash is enough to build the slot that the view draws.
    Item item;
    item.hash = list[static_cast<std::size_t>(i)].hash;
    const ItemSlot shown(item, list[static_cast<std::size_t>(i)].amount);
    v.Show(shown, ItemSlotView::AmountText(shown), 0.0f);
  }
  // The text is rebuilt only when one of the two balances has changed.
  if (p->gold() != shownGold_ || p->coins.get() != shownGems_) {
    shownGold_ = p->gold();
    shownGems_ = p->coins.get();
    balance->text = std::to_string(shownGold_) + " gold   " + std::to_string(shownGems_) + " diamonds";
  }
  // Filled in again every frame while open, so the Buy button follows the player's balance as it
  // changes.
  if (popup->activeSelf() && chosen_ >= 0 && chosen_ < static_cast<int>(list.size())) {
    const Entry& e = list[static_cast<std::size_t>(chosen_)];
    const ScriptableItem* data = ScriptableItem::Find(e.hash);
    // With no data for the item there is no price to show, so the popup closes and the choice is
    // dropped.
    if (data == nullptr) return Back();
    // The price covers the whole bundle, the same amount that Buy sends.
    const ShopRules::Price price = ShopRules::BundlePrice(*data, e.amount);
    popupTitle->text = data->itemName.empty() ? data->name() : data->itemName;
    popupAmount->text = "Bundle of " + std::to_string(e.amount);
    popupPrice->text = "Price: " + priceText(price);
    buyButton->interactable = ShopRules::CanAfford(price, p->gold(), p->coins.get());
  }
}

}  // namespace tessera
