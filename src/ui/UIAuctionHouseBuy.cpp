/*
 * Builds the auction house's buying window and keeps it in step with the listings held by
 * MarketRegistry. Open asks for the listings and hooks onListings, so an arriving list goes
 * through Refilter into filtered_, which paging, Select, Buy and Draw read. Update redraws the
 * rows from filtered_ while the window is open, so paging and filtering only change state and
 * leave the rows alone. The choice is kept as a listing id, not as a row, and so outlasts a page
 * change or a new list. Create has to run first, since Draw uses the references it fills without
 * checking them.
 */
#include "ui/UIAuctionHouseBuy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/EquipmentItem.hpp"
#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "economy/MarketRegistry.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIAuctionHouseSell.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kPad = UISkin::kPadding;
constexpr float kRowHeight = UIWidgets::kSlotSize + 2;
constexpr float kWidth = 640.0f;
// Ten rows, the filters above them and one row of pages and purchase below: it fits a 600 pixel
// high window.
constexpr float kHeight = UISkin::kTitleHeight + 40 + UIAuctionHouseBuy::kRows * kRowHeight + 40 + 4 * kPad;

std::string nameOf(const ItemAuctionHouse& l) {
  const ScriptableItem* data = ScriptableItem::Find(l.itemSlot.item.hash);
  return data != nullptr ? data->itemName : "?";
}

// An item without a template makes Find return null, and dynamic_cast of null is null again, so
// such a listing counts as not equipment instead of failing.
bool isEquipment(const ItemAuctionHouse& l) {
  return dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(l.itemSlot.item.hash)) != nullptr;
}

}  // namespace

std::vector<ItemAuctionHouse> UIAuctionHouseBuy::Apply(const std::vector<ItemAuctionHouse>& all, int filter,
                                                       const std::vector<ItemAuctionHouse>& previous) {
  if (filter == Mount) return previous;  // nothing is a mount in this world yet
  std::vector<ItemAuctionHouse> kept;
  for (const ItemAuctionHouse& l : all) {
    // One comparison serves both remaining filters: with Equipment the right side is true and
    // equipment stays, with Other it is false and everything else stays.
    if (isEquipment(l) == (filter == Equipment)) kept.push_back(l);
  }
  return kept;
}

// Adding kRows - 1 before the integer division rounds up: 0 listings give 0 pages, 10 give 1 and
// 11 give 2. A caller clamping a page index has to allow for the 0.
int UIAuctionHouseBuy::LastPage(int filtered) { return (std::max(0, filtered) + kRows - 1) / kRows; }

std::string UIAuctionHouseBuy::TimeLeft(std::uint32_t secondEnd, double now) {
  // The end is widened to double before the subtraction, so an end earlier than now cannot wrap
  // around as an unsigned number would.
  const long long left = std::llabs(static_cast<long long>(std::floor(static_cast<double>(secondEnd) - now)));
  char text[16];
  // With 93784 seconds, 26 hours become 02 after the remainder by 24 and 1563 minutes become 03,
  // so the text is 02:03.
  std::snprintf(text, sizeof text, "%02lld:%02lld", (left / 3600) % 24, (left / 60) % 60);
  return text;
}

// The component sits on its own object rather than on the window, so hiding the window does not
// switch off its Update. The click handlers hold a reference to it and need it to live as long as
// the buttons do.
UIAuctionHouseBuy& UIAuctionHouseBuy::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIAuctionHouseBuy& ui = scene.CreateObject("AuctionHouseBuy").AddComponent<UIAuctionHouseBuy>();
  GameObject& w = skin.Window(scene, "UIAuctionHouseBuy", {0, 0, kWidth, kHeight}, "Auction house");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  Transform& t = w.transform();
  float y = kHeight - UISkin::kTitleHeight - kPad - 36;
  const char* filters[] = {"Other", "Equipment", "Mount"};
  for (int f = 0; f < 3; ++f) {
    skin.TextButton(scene, t, std::string("Filter") + filters[f], {kPad + static_cast<float>(f) * 110, y, 104, 34}, filters[f])
        .onClick.AddListener([&ui, f] { ui.SetFilter(f); });
  }
  skin.TextButton(scene, t, "OpenSell", {kWidth - kPad - 150, y, 150, 34}, "Sell an item", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] {
        // `sell` is not set in Create; until it is, this click leaves the window open and does
        // nothing.
        if (UIAuctionHouseSell* s = ui.sell.get()) {
          ui.Close();
          s->Open();
        }
      });
  for (int i = 0; i < kRows; ++i) {
    // Heights count up from the window's lower edge, so i + 1 gives the lower edge of row i and
    // row 0 ends up on top.
    const float rowY = y - kPad - static_cast<float>(i + 1) * kRowHeight;
    Row& r = ui.rows[static_cast<std::size_t>(i)];
    GameObject& row = scene.CreateObject("Row" + std::to_string(i), &t);
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchoredPosition = {kPad, rowY};
    rt.size = {kWidth - 2 * kPad, kRowHeight - 2};
    Button& pick = row.AddComponent<Button>();
    pick.onClick.AddListener([&ui, i] { ui.Select(i); });
    r.root = Ref<GameObject>(&row);
    // The slot lies over the row and takes its own clicks, so it gets the same handler as the row.
    r.slot = ItemSlotView::Create(scene, row.transform(), "Slot", {0, 0}, [&ui, i] { ui.Select(i); });
    r.name = Ref<Text>(&skin.Label(scene, row.transform(), "Name", {50, 0, 200, kRowHeight - 2}, ""));
    r.owner = Ref<Text>(&skin.Label(scene, row.transform(), "Owner", {256, 0, 130, kRowHeight - 2}, "", UISkin::kFontSmall));
    r.time = Ref<Text>(&skin.Label(scene, row.transform(), "Time", {390, 0, 60, kRowHeight - 2}, "", UISkin::kFontSmall));
    r.price = Ref<Text>(&skin.Label(scene, row.transform(), "Price", {454, 0, 160, kRowHeight - 2}, "", UISkin::kFontSmall,
                                    TextAlign::MiddleLeft));
  }
  const float bottom = kPad;
  skin.TextButton(scene, t, "Previous", {kPad, bottom, 44, 40}, "<").onClick.AddListener([&ui] { ui.PreviousPage(); });
  ui.pageText = Ref<Text>(&skin.Label(scene, t, "Page", {kPad + 50, bottom, 70, 40}, "", UISkin::kFontBody,
                                      TextAlign::MiddleCenter));
  skin.TextButton(scene, t, "Next", {kPad + 126, bottom, 44, 40}, ">").onClick.AddListener([&ui] { ui.NextPage(); });
  ui.purchaseSlot = ItemSlotView::Create(scene, t, "Purchase", {kPad + 190, bottom}, nullptr);
  ui.purchasePrice = Ref<Text>(&skin.Label(scene, t, "PurchasePrice", {kPad + 236, bottom, 210, 40}, ""));
  Button& buy = skin.TextButton(scene, t, "Buy", {kWidth - kPad - 160, bottom, 160, 40}, "Buy", skin.colors().buttonConfirm);
  buy.onClick.AddListener([&ui] { ui.Buy(); });
  ui.buyButton = Ref<Button>(&buy);
  // Kept apart from the button because Draw changes the caption between buying and taking back.
  ui.buyLabel = Ref<Text>(buy.gameObject().GetComponentInChildren<Text>());
  w.SetActive(false);
  return ui;
}

void UIAuctionHouseBuy::Open() {
  page_ = 0;
  selectedId_ = 0;
  purchaseSlot.ShowEmpty();
  purchasePrice->text = MarketText::Money(0);
  MarketRegistry& m = MarketRegistry::of(game());
  // Set again at each opening, so a list that arrives later replaces the one shown. The handler
  // holds `this`, which must therefore outlive its use by the registry.
  m.onListings = [this] { Refilter(); };
  if (Player* p = Player::localPlayer()) MarketCalls::CmdAuctionHouseItems(*p);
  filter_ = Other;
  // The request above may be answered only later; until then the listings already in the registry
  // are shown. filter_ is set before this call because a leftover Mount would keep the old list.
  Refilter();
  window->SetActive(true);
}

void UIAuctionHouseBuy::Close() { window->SetActive(false); }

bool UIAuctionHouseBuy::isOpen() const { return window && window->activeSelf(); }

// filtered_ is both the previous list and the target. Apply returns a new vector, so the old one
// is still whole while it is being read.
void UIAuctionHouseBuy::Refilter() { filtered_ = Apply(MarketRegistry::of(game()).auctionListings, filter_, filtered_); }

void UIAuctionHouseBuy::SetFilter(int filter) {
  page_ = 0;
  // Page numbers belong to the filtered list, hence the return to the first page above; a filter
  // out of range lands on the nearest one, 7 becoming Mount.
  filter_ = std::clamp(filter, 0, 2);
  Refilter();
}

void UIAuctionHouseBuy::PreviousPage() { page_ = std::max(0, page_ - 1); }

void UIAuctionHouseBuy::NextPage() {
  // page_ counts from 0, so with 21 listings (3 pages) it stops at 2, and with an empty list it
  // stays at 0.
  if (page_ + 1 < LastPage(static_cast<int>(filtered_.size()))) ++page_;
}

void UIAuctionHouseBuy::Select(int row) {
  // Row 3 of page index 2 is entry 23. A negative row may wrap to a huge index here, but the next
  // line turns it away before it is used.
  const std::size_t at = static_cast<std::size_t>(page_ * kRows + row);
  if (row < 0 || at >= filtered_.size()) return;
  const ItemAuctionHouse& l = filtered_[at];
  selectedId_ = l.id;
  purchaseSlot.Show(l.itemSlot, std::to_string(l.itemSlot.amount), 0.0f);
  purchasePrice->text = MarketText::Money(l.price);
}

void UIAuctionHouseBuy::Buy() {
  Player* me = Player::localPlayer();
  // The listing is looked up by id at the moment of the click; if it has left the filtered list,
  // nothing is bought.
  auto it = std::find_if(filtered_.begin(), filtered_.end(), [&](const ItemAuctionHouse& l) { return l.id == selectedId_; });
  if (me == nullptr || it == filtered_.end()) return;
  const ItemAuctionHouse listing = *it;
  const bool own = listing.owner == me->nameShow.get();
  if (!own && me->gold() < listing.price) return;
  const std::uint32_t id = listing.id;
  // Only plain values are captured, no reference into filtered_, because a new list may replace
  // that vector while the question is still open. The player is looked up again for the same
  // reason: it may be gone by the time of the answer.
  auto act = [own, id] {
    Player* p = Player::localPlayer();
    if (p == nullptr) return;
    if (own) {
      MarketCalls::CmdWithdrawAuctionHouseItem(*p, id);
    } else {
      MarketCalls::CmdBuyItemAuctionHouse(*p, id);
    }
    // Asks for the list again after either command, so the rows follow through onListings.
    MarketCalls::CmdAuctionHouseItems(*p);
  };
  UIConfirmation* ask = UIConfirmation::singleton(game());
  // Without a confirmation window the purchase goes ahead at once.
  if (ask == nullptr) return act();
  ask->Show((own ? "Take back \n" : "Buy \n") + nameOf(listing), act);
}

void UIAuctionHouseBuy::Draw() {
  Player* me = Player::localPlayer();
  const int last = me != nullptr ? LastPage(static_cast<int>(filtered_.size())) : 0;
  // The list can shrink under the current page: going from 21 to 20 listings moves page index 2
  // back to 1. The inner max keeps the upper bound at 0 when there are no pages, as clamp needs a
  // bound not below the lower one.
  page_ = std::clamp(page_, 0, std::max(0, last - 1));
  pageText->text = std::to_string(page_ + 1) + "/" + std::to_string(last);
  const double now = me != nullptr ? me->networkTime() : 0.0;
  for (int i = 0; i < kRows; ++i) {
    Row& r = rows[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(page_ * kRows + i);
    r.root->SetActive(at < filtered_.size());
    // Rows past the end are hidden above and skipped here, before filtered_ is indexed.
    if (at >= filtered_.size()) continue;
    const ItemAuctionHouse& l = filtered_[at];
    if (l.itemSlot.amount <= 0) continue;
    r.owner->text = l.owner;
    r.name->text = nameOf(l);
    r.time->text = TimeLeft(l.secondEnd, now);
    r.price->text = MarketText::Money(l.price);
    r.slot.Show(l.itemSlot, std::to_string(l.itemSlot.amount), 0.0f);
  }
  auto it = std::find_if(filtered_.begin(), filtered_.end(), [&](const ItemAuctionHouse& l) { return l.id == selectedId_; });
  const bool own = me != nullptr && it != filtered_.end() && it->owner == me->nameShow.get();
  // Mirrors the conditions in Buy, which checks them again; change both together. One's own
  // listing needs no gold.
  buyButton->interactable = me != nullptr && it != filtered_.end() && (own || me->gold() >= it->price);
  if (Text* t = buyLabel.get()) t->text = own ? "Take back" : "Buy";
}

void UIAuctionHouseBuy::Update() {
  if (Player::localPlayer() == nullptr) {
    if (isOpen()) Close();
    return;
  }
  if (isOpen()) Draw();
}

}  // namespace tessera
