/*
 * Drives the trade between the local player and a partner: the invitation, the two offers side by
 * side, the item picker and the lock question. Presses send EconomyCommands and leave the player's
 * trade fields alone; Update reads those fields from both players and redraws the windows from
 * them. An item goes from the picker through the card popup to OfferSlot, and a stack also through
 * the amount chooser. Update also sets the button flags that Lock, Unlock and AcceptOffer test
 * before they act.
 */
#include "ui/UITrade.hpp"

#include "economy/EconomyCommands.hpp"
#include "economy/TradeRules.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "ui/PlayerViewer.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIGoldChoose.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr float kStep = 56.0f;
// Half the window: three slots of 56 make 168, plus a padding on either side.
constexpr float kHalf = 3 * kStep + 2 * UISkin::kPadding;
constexpr float kWidth = 2 * kHalf + UISkin::kPadding;
constexpr int kPickerColumns = 6;
constexpr float kPreview = 64.0f;

const char* statusText(TradeStatus s) {
  switch (s) {
    case TradeStatus::Free: return "Choosing";
    case TradeStatus::Locked: return "Locked";
    case TradeStatus::Accepted: return "Accepted";
  }
  return "";
}

// The shown name wins; while it is empty the object's own name stands in.
std::string nameOf(Player& p) { return p.nameShow.get().empty() ? p.name() : p.nameShow.get(); }

}  // namespace

// The target can be some other kind of entity, and then the cast gives nullptr, just as it does
// for no target. Callers therefore read nullptr as not trading.
Player* UITrade::PartnerOf(const Player& local) {
  if (local.state() != "TRADING") return nullptr;
  return dynamic_cast<Player*>(local.target());
}

void UITrade::TradeWith(Player& local, const Player& other) {
  // When the other player has already asked, a request back is turned into an acceptance. An id of
  // 0 stands for no request, so the second test keeps two zeros from passing as a match.
  if (local.tradeRequestFrom.get() == other.id.get() && other.id.get() != 0) {
    EconomyCommands::CmdTradeRequestAccept(local);
  } else {
    EconomyCommands::CmdTradeRequestSend(local, other.id.get());
  }
}

// The windows are objects of their own beside the "Trade" object that carries this component, so
// hiding them leaves that object active. The button callbacks hold the component by reference, so
// it has to live as long as the buttons do.
UITrade& UITrade::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UITrade& ui = scene.CreateObject("Trade").AddComponent<UITrade>();

  // The invitation.
  {
    const float w = 300.0f, h = 130.0f;
    GameObject& r = skin.Window(scene, "UITradeRequest", {0, 0, w, h}, "Trade");
    UIAnchor& a = r.AddComponent<UIAnchor>();
    a.pivot = {0.5f, 0.75f};
    ui.request = Ref<GameObject>(&r);
    skin.Label(scene, r.transform(), "Text", {UISkin::kPadding, h - UISkin::kTitleHeight - UISkin::kRowHeight, w - 2 * UISkin::kPadding, UISkin::kRowHeight},
               "A player invites you to trade.");
    const float bw = (w - 3 * UISkin::kPadding) / 2;
    skin.TextButton(scene, r.transform(), "Accept", {UISkin::kPadding, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Accept")
        .onClick.AddListener([&ui] { ui.Accept(); });
    skin.TextButton(scene, r.transform(), "Decline", {2 * UISkin::kPadding + bw, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Decline")
        .onClick.AddListener([&ui] { ui.Decline(); });
    r.SetActive(false);
  }

  // The trading window: the own offer on the left, the partner's on the right.
  const float height = UISkin::kTitleHeight + UISkin::kRowHeight * 2 + kPreview + 2 * kStep + 3 * UISkin::kPadding + 2 * UISkin::kButtonHeight;
  GameObject& w = skin.Window(scene, "UITrade", {0, 0, kWidth, height}, "Trade");
  UIAnchor& anchor = w.AddComponent<UIAnchor>();
  anchor.pivot = {0.5f, 0.65f};
  ui.window = Ref<GameObject>(&w);
  // From here y is the lower edge of the row being placed and moves down as rows are added, so the
  // order of these blocks is the layout.
  float y = height - UISkin::kTitleHeight - UISkin::kRowHeight;
  ui.ownName = Ref<Text>(&skin.Label(scene, w.transform(), "OwnName", {UISkin::kPadding, y, kHalf, UISkin::kRowHeight}, ""));
  ui.partnerName = Ref<Text>(&skin.Label(scene, w.transform(), "PartnerName", {kHalf + UISkin::kPadding, y, kHalf, UISkin::kRowHeight}, ""));
  // Each side's character as it looks now, its status beside it.
  y -= kPreview;
  ui.ownPreview = Ref<PlayerViewer>(&PlayerViewer::Create(w, UISkin::kPadding, y, kPreview));
  ui.partnerPreview = Ref<PlayerViewer>(&PlayerViewer::Create(w, kHalf + UISkin::kPadding, y, kPreview));
  const float statusX = UISkin::kPadding + kPreview + UISkin::kPadding, statusW = kHalf - kPreview - UISkin::kPadding;
  const float statusY = y + (kPreview - UISkin::kRowHeight) / 2;
  ui.ownStatus = Ref<Text>(&skin.Label(scene, w.transform(), "OwnStatus", {statusX, statusY, statusW, UISkin::kRowHeight}, ""));
  ui.partnerStatus = Ref<Text>(&skin.Label(scene, w.transform(), "PartnerStatus", {kHalf + statusX, statusY, statusW, UISkin::kRowHeight}, ""));
  // Three slots to a row: entry 4 goes to the second row, middle column, 2 * 56 = 112 below y and
  // 56 right of the padding.
  for (int i = 0; i < kOfferSlots; ++i) {
    const float sy = y - static_cast<float>(i / 3 + 1) * kStep;
    const float sx = UISkin::kPadding + static_cast<float>(i % 3) * kStep;
    ui.own_.push_back(ItemSlotView::Create(scene, w.transform(), "Own" + std::to_string(i), {sx, sy}, [&ui, i] { ui.OwnSlotPress(i); }));
    // The partner's slots get an empty callback, as the local player cannot edit that offer.
    ui.partner_.push_back(ItemSlotView::Create(scene, w.transform(), "Partner" + std::to_string(i), {kHalf + UISkin::kPadding + sx, sy}, {}));
  }
  y -= 2 * kStep + UISkin::kRowHeight;
  ui.ownMoney = Ref<Text>(&skin.Label(scene, w.transform(), "OwnMoney", {UISkin::kPadding, y, kHalf, UISkin::kRowHeight}, "", UISkin::kFontSmall));
  ui.partnerMoney = Ref<Text>(&skin.Label(scene, w.transform(), "PartnerMoney", {kHalf + UISkin::kPadding, y, kHalf, UISkin::kRowHeight}, "", UISkin::kFontSmall));

  // The edit buttons of the own offer, shown while it is free.
  const float row2 = 2 * UISkin::kPadding + UISkin::kButtonHeight;
  // This row and the lock question below take the same place above the bottom buttons, so Update
  // shows the edit row only while the question is hidden.
  GameObject& edit = scene.CreateObject("Edit", &w.transform());
  auto& ert = edit.AddComponent<RectTransform>();
  ert.anchoredPosition = {0, row2};
  ert.size = {kWidth, UISkin::kButtonHeight};
  ui.editButtons = Ref<GameObject>(&edit);
  const float third = (kWidth - 4 * UISkin::kPadding) / 3;
  skin.TextButton(scene, edit.transform(), "AddItem", {UISkin::kPadding, 0, third, UISkin::kButtonHeight}, "Add item")
      .onClick.AddListener([&ui] { ui.OpenPicker(); });
  skin.TextButton(scene, edit.transform(), "Gold", {2 * UISkin::kPadding + third, 0, third, UISkin::kButtonHeight}, "Gold")
      .onClick.AddListener([&ui] { if (ui.goldChooser) ui.goldChooser->Open(); });
  skin.TextButton(scene, edit.transform(), "Gems", {3 * UISkin::kPadding + 2 * third, 0, third, UISkin::kButtonHeight}, "Diamonds")
      .onClick.AddListener([&ui] { if (ui.gemChooser) ui.gemChooser->Open(); });

  // The lock asked once more, in the place of the edit buttons: a locked offer no longer changes.
  GameObject& lockPanel = scene.CreateObject("LockPanel", &w.transform());
  auto& lrt = lockPanel.AddComponent<RectTransform>();
  lrt.anchoredPosition = {0, row2};
  lrt.size = {kWidth, UISkin::kButtonHeight};
  ui.lockPanel = Ref<GameObject>(&lockPanel);
  const float answer = 96.0f;
  skin.Label(scene, lockPanel.transform(), "Question", {UISkin::kPadding, 0, kWidth - 4 * UISkin::kPadding - 2 * answer, UISkin::kButtonHeight},
             "Lock this offer?");
  skin.TextButton(scene, lockPanel.transform(), "ConfirmLock", {kWidth - 2 * UISkin::kPadding - 2 * answer, 0, answer, UISkin::kButtonHeight}, "Lock",
                  skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.ConfirmLock(); });
  skin.TextButton(scene, lockPanel.transform(), "Back", {kWidth - UISkin::kPadding - answer, 0, answer, UISkin::kButtonHeight}, "Back")
      .onClick.AddListener([&ui] { ui.CloseLockPanel(); });
  lockPanel.SetActive(false);

  const float quarter = (kWidth - 5 * UISkin::kPadding) / 4;
  // Places a button in one of four equal columns and ties it to a member function. The inner
  // callback copies the function pointer, because the parameter is gone by the time of a click.
  auto button = [&](const char* name, int column, const char* label, void (UITrade::*action)()) -> Button& {
    Button& b = skin.TextButton(scene, w.transform(), name,
                                {UISkin::kPadding + static_cast<float>(column) * (quarter + UISkin::kPadding), UISkin::kPadding, quarter, UISkin::kButtonHeight}, label);
    b.onClick.AddListener([&ui, action] { (ui.*action)(); });
    return b;
  };
  ui.lockButton = Ref<Button>(&button("Lock", 0, "Lock", &UITrade::Lock));
  ui.acceptButton = Ref<Button>(&button("AcceptOffer", 1, "Accept", &UITrade::AcceptOffer));
  ui.unlockButton = Ref<Button>(&button("Unlock", 2, "Unlock", &UITrade::Unlock));
  // No ref is kept for this one, since Update does not switch it on and off.
  button("Cancel", 3, "Cancel", &UITrade::Cancel);
  w.SetActive(false);

  // The inventory picker.
  {
    const int rows = 4;
    const float pw = 2 * UISkin::kPadding + kPickerColumns * kStep, ph = UISkin::kTitleHeight + rows * kStep + 2 * UISkin::kPadding + UISkin::kButtonHeight;
    GameObject& p = skin.Window(scene, "UITradePicker", {0, 0, pw, ph}, "Choose an item");
    UIAnchor& a = p.AddComponent<UIAnchor>();
    a.pivot = {0.5f, 0.3f};
    ui.picker = Ref<GameObject>(&p);
    // The 24 picker slots stand for inventory indices 0 to 23, so the slot number can go to
    // PickerPress as it is.
    for (int i = 0; i < rows * kPickerColumns; ++i) {
      const float sx = UISkin::kPadding + static_cast<float>(i % kPickerColumns) * kStep;
      const float sy = ph - UISkin::kTitleHeight - static_cast<float>(i / kPickerColumns + 1) * kStep;
      ui.pickerSlots_.push_back(ItemSlotView::Create(scene, p.transform(), "Pick" + std::to_string(i), {sx, sy}, [&ui, i] { ui.PickerPress(i); }));
    }
    skin.TextButton(scene, p.transform(), "Close", {UISkin::kPadding, UISkin::kPadding, pw - 2 * UISkin::kPadding, UISkin::kButtonHeight}, "Back")
        .onClick.AddListener([&ui] { ui.picker->SetActive(false); });
    p.SetActive(false);
  }
  ui.goldChooser = Ref<UIGoldChoose>(&UIGoldChoose::Create(scene, false));
  ui.gemChooser = Ref<UIGoldChoose>(&UIGoldChoose::Create(scene, true));
  return ui;
}

void UITrade::Accept() {
  if (Player* p = Player::localPlayer()) EconomyCommands::CmdTradeRequestAccept(*p);
  // Hides the window without waiting for the command's result. Update shows it again if the
  // request is still set on its next run.
  request->SetActive(false);
}

void UITrade::Decline() {
  if (Player* p = Player::localPlayer()) EconomyCommands::CmdTradeRequestDecline(*p);
  request->SetActive(false);
}

// Sends nothing yet: it only puts the question up, and ConfirmLock sends the command. The picker
// closes first so that no item is being chosen while the question stands.
void UITrade::Lock() {
  if (Player::localPlayer() == nullptr || !lockButton->interactable) return;
  picker->SetActive(false);
  lockPanel->SetActive(true);
}

void UITrade::ConfirmLock() {
  CloseLockPanel();
  // The status is read again because it may have changed while the question was open.
  if (Player* p = Player::localPlayer(); p != nullptr && p->tradeStatus.get() == TradeStatus::Free) EconomyCommands::CmdTradeOfferLock(*p);
}

void UITrade::CloseLockPanel() { lockPanel->SetActive(false); }

void UITrade::Unlock() {
  // The flag is the one Update set last, true while the own offer is locked or accepted.
  if (Player* p = Player::localPlayer(); p != nullptr && unlockButton->interactable) EconomyCommands::CmdTradeCancelLock(*p);
}

void UITrade::AcceptOffer() {
  if (Player* p = Player::localPlayer(); p != nullptr && acceptButton->interactable) EconomyCommands::CmdTradeOfferAccept(*p);
}

// Leaves the window open; Update closes it once the local player is no longer trading with a
// partner.
void UITrade::Cancel() {
  if (Player* p = Player::localPlayer()) EconomyCommands::CmdTradeCancel(*p);
}

void UITrade::OpenPicker() { picker->SetActive(true); }

// A tap in the picker shows the item's card; its Select offers the item (a stack asks how many).
void UITrade::PickerPress(int index) {
  Player* p = Player::localPlayer();
  // Slots beyond the usable count are refused even if the inventory holds them.
  if (p == nullptr || index < 0 || index >= PlayerInventory::UsableSlots(*p)) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  // Empty slots and items with a nonzero linked value cannot be offered. OfferSlot repeats both
  // tests.
  if (slot.amount <= 0 || slot.item.linked != 0) return;
  // Without a card popup the press offers the item directly.
  if (!popup) {
    OfferSlot(index);
    return;
  }
  const std::int32_t hash = slot.item.hash;
  // The card gets a lookup instead of a pointer, so the slot is found afresh on each call. It
  // gives nullptr once the slot is empty or holds an item with another hash, so the card cannot go
  // on to show a different item that moved into the same index.
  auto same = [index, hash](const Player& owner) -> const ItemSlot* {
    if (index >= static_cast<int>(owner.inventory.size())) return nullptr;
    const ItemSlot& s = owner.inventory[static_cast<std::size_t>(index)];
    return s.amount > 0 && s.item.hash == hash ? &s : nullptr;
  };
  popup->OpenFor(same, "Select", [this, index] { OfferSlot(index); }, picker.get());
}

// Checks everything again, because the inventory may have changed between opening the card and
// pressing Select.
void UITrade::OfferSlot(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || index >= PlayerInventory::UsableSlots(*p)) return;
  const ItemSlot& slot = p->inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0 || slot.item.linked != 0) return;
  picker->SetActive(false);
  // One item needs no question and goes out with amount 1. A stack of 20 opens the chooser with 20
  // as its amount; without a chooser a single piece of the stack is offered.
  if (slot.amount < 2 || !chooser) {
    EconomyCommands::CmdTradeOfferItemInventory(*p, index, 1);
    return;
  }
  // Set before Open, so that the chosen amount is sent as a trade offer. The callback takes the
  // player, slot and amount as arguments and captures nothing from this window.
  chooser->senders[UIInventoryPopupSplit::Mode::Trade] = [](Player& pl, std::int32_t s, std::int32_t n) {
    EconomyCommands::CmdTradeOfferItemInventory(pl, s, n);
  };
  // The trading window steps aside while the amount is chosen and comes back with it.
  chooser->Open(index, UIInventoryPopupSplit::Mode::Trade, slot.amount, 0, window.get());
}

// The offered item and amount of an own offer entry, or nullptr once the entry names nothing.
const ItemSlot* UITrade::OfferedAt(const Player& owner, int entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= owner.tradeOfferItems.size()) return nullptr;
  const ItemTrade e = owner.tradeOfferItems[static_cast<std::size_t>(entry)];
  if (e.index < 0 || static_cast<std::size_t>(e.index) >= owner.inventory.size()) return nullptr;
  const ItemSlot& held = owner.inventory[static_cast<std::size_t>(e.index)];
  if (held.amount <= 0) return nullptr;
  offerShown_ = ItemSlot(held.item, e.amount);
  return &offerShown_;
}

// A press on an own offer slot shows its card, with the amount offered; Remove takes it back.
void UITrade::OwnSlotPress(int entry) {
  Player* p = Player::localPlayer();
  if (p == nullptr || p->tradeStatus.get() != TradeStatus::Free || OfferedAt(*p, entry) == nullptr) return;
  // The status is tested again at the time of the press, since the offer may have been locked
  // while the card was open. The entry is a position in the offer list, not an inventory index.
  auto remove = [entry] {
    if (Player* me = Player::localPlayer(); me != nullptr && me->tradeStatus.get() == TradeStatus::Free) EconomyCommands::CmdUntradeItem(*me, entry);
  };
  if (!popup) {
    remove();
    return;
  }
  // The lookup runs OfferedAt anew on each call, so the card follows changes to the entry and gets
  // nullptr when it no longer names an item.
  popup->OpenFor([this, entry](const Player& owner) { return OfferedAt(owner, entry); }, "Remove", remove, window.get());
}

// Draws either side by looking up each entry in that owner's own inventory; both players go
// through the same path. The views must hold at least kOfferSlots elements.
void UITrade::showOffer(Player& owner, std::vector<ItemSlotView>& views, bool own) {
  for (int i = 0; i < kOfferSlots; ++i) {
    ItemSlotView& v = views[static_cast<std::size_t>(i)];
    const bool listed = static_cast<std::size_t>(i) < owner.tradeOfferItems.size();
    // A missing entry becomes index -1, so it fails the same test as an entry that names no item.
    const ItemTrade e = listed ? owner.tradeOfferItems[static_cast<std::size_t>(i)] : ItemTrade{-1, 0};
    const bool valid = e.index >= 0 && static_cast<std::size_t>(e.index) < owner.inventory.size() &&
                       owner.inventory[static_cast<std::size_t>(e.index)].amount > 0;
    if (!valid) {
      v.ShowEmpty();
      continue;
    }
    // The item comes from the inventory but the amount from the offer, so the slot shows what is
    // offered and not what is held.
    const ItemSlot shown(owner.inventory[static_cast<std::size_t>(e.index)].item, e.amount);
    v.Show(shown, ItemSlotView::AmountText(shown), 0.0f);
    (void)own;
  }
}

void UITrade::refreshPicker(Player& p) {
  const int usable = PlayerInventory::UsableSlots(p);
  for (int i = 0; i < static_cast<int>(pickerSlots_.size()); ++i) {
    ItemSlotView& v = pickerSlots_[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < usable);
    // Must come before the inventory is indexed: slots past the usable count are hidden and may
    // have no inventory entry behind them.
    if (i >= usable) continue;
    const ItemSlot& slot = p.inventory[static_cast<std::size_t>(i)];
    if (slot.amount <= 0) {
      v.ShowEmpty();
    } else {
      v.Show(slot, ItemSlotView::AmountText(slot), ItemSlotView::CooldownLeft(p, slot));
    }
  }
}

void UITrade::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    request->SetActive(false);
    window->SetActive(false);
    picker->SetActive(false);
    lockPanel->SetActive(false);
    return;
  }
  // An invitation stays hidden while a trade is running, even if the request id is still set.
  const bool invited = p->tradeRequestFrom.get() != 0 && p->state() != "TRADING";
  if (request->activeSelf() != invited) request->SetActive(invited);
  Player* partner = PartnerOf(*p);
  const bool trading = partner != nullptr;
  // Runs once when a trade starts or ends, not on each update. The window steps aside while an
  // amount is chosen, and switching it on every time would bring it back over the chooser.
  if (trading != wasTrading_) {
    wasTrading_ = trading;
    window->SetActive(trading);
    // The inspect window the trade was asked from closes: the trading window shows the partner.
    if (trading) PlayerRegistry::of(game()).inspectedPlayer.reset();
    picker->SetActive(false);
    if (goldChooser) goldChooser->Close();
    if (gemChooser) gemChooser->Close();
    // The chooser serves other modes too, so it is closed only when it is asking for a trade
    // amount.
    if (UIInventoryPopupSplit* c = chooser.get(); c != nullptr && c->isOpen() && c->mode() == UIInventoryPopupSplit::Mode::Trade) {
      c->Close(false);
    }
    lockPanel->SetActive(false);
    // A card the trade had opened goes with it (and must not bring the window back).
    if (UIInventoryPopup* card = popup.get(); card != nullptr && card->isOpen() && card->source() == UIInventoryPopup::Source::Other) {
      card->Close(false);
    }
  }
  if (!trading) {
    // Catches a window that was switched on again after the trade had ended.
    if (window->activeSelf()) window->SetActive(false);
    return;
  }
  if (partnerPreview->playerCheck.get() != partner) partnerPreview->playerCheck = Ref<Player>(partner);
  ownName->text = nameOf(*p) + " (you)";
  partnerName->text = nameOf(*partner);
  const TradeStatus mine = p->tradeStatus.get();
  const TradeStatus theirs = partner->tradeStatus.get();
  ownStatus->text = statusText(mine);
  partnerStatus->text = statusText(theirs);
  ownMoney->text = std::to_string(p->tradeOfferGold.get()) + " gold, " + std::to_string(p->tradeOfferGem.get()) + " diamonds";
  partnerMoney->text = std::to_string(partner->tradeOfferGold.get()) + " gold, " + std::to_string(partner->tradeOfferGem.get()) + " diamonds";
  showOffer(*p, own_, true);
  showOffer(*partner, partner_, false);
  const bool free = mine == TradeStatus::Free;
  // Once the offer is locked or accepted the question has no purpose. Hiding it comes before
  // editing is worked out, which depends on whether the panel is showing.
  if (!free && lockPanel->activeSelf()) lockPanel->SetActive(false);
  const bool editing = free && !lockPanel->activeSelf();
  if (editButtons->activeSelf() != editing) editButtons->SetActive(editing);
  // The own status shows once the offer is fixed; while it is free the edit buttons speak.
  ownStatus->gameObject().SetActive(!free);
  lockButton->interactable = free;
  // The own offer must be locked and the partner's at least locked. Locked against Free leaves the
  // button off, Locked against Accepted turns it on, and after the own acceptance it goes off
  // again.
  acceptButton->interactable = mine == TradeStatus::Locked && theirs != TradeStatus::Free;
  unlockButton->interactable = !free;
  if (!free && picker->activeSelf()) picker->SetActive(false);
  // The slots are redrawn only while the picker is open, after the line above has had its chance
  // to close it.
  if (picker->activeSelf()) refreshPicker(*p);
}

}  // namespace tessera
