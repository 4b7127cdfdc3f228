/*
 * Shows the local player's synced itemDelivery list page by page and sends a collect command for
 * the entry picked. Draw runs on each Update while the list is open and finds entries by position;
 * Press turns a shown position into an entry id, and the later steps go by id because positions
 * shift when the list changes. The gold card takes the list's place while it is up, and both its
 * buttons lead back to the list. The notice polls the same list on its own.
 */
#include "ui/UIDelivery.hpp"

#include <algorithm>

#include "economy/MarketCalls.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIInventoryPopup.hpp"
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
constexpr float kWidth = std::max(2 * kPad + UIDelivery::kColumns * kStep - UIWidgets::kSlotGap, 260.0f);
constexpr float kRows = UIDelivery::kPageEntries / UIDelivery::kColumns;
constexpr float kHeight = UISkin::kTitleHeight + kRows * kStep + kRow + 3 * kPad;

// The pointer leads into the live list, so callers look the entry up again by id instead of
// keeping it between calls. Null covers both missing owner data and an entry already gone.
const ItemDelivery* entryById(const Player& p, std::int64_t id) {
  const PlayerSyncToOwner* owner = p.syncToOwner();
  if (owner == nullptr) return nullptr;
  for (const ItemDelivery& d : owner->itemDelivery) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

// Null for a position past the end is what blanks the rest of a short page: with 30 entries, page
// 1 has 25 to 29, and its sixth slot asks for 30.
const ItemDelivery* entryAt(const Player& p, int index) {
  const PlayerSyncToOwner* owner = p.syncToOwner();
  if (owner == nullptr || index < 0 || static_cast<std::size_t>(index) >= owner->itemDelivery.size()) return nullptr;
  return &owner->itemDelivery[static_cast<std::size_t>(index)];
}

int entries(const Player& p) {
  const PlayerSyncToOwner* owner = p.syncToOwner();
  return owner != nullptr ? static_cast<int>(owner->itemDelivery.size()) : 0;
}

}  // namespace

UIDelivery& UIDelivery::Create(Scene& scene, UIInventoryPopup* popup) {
  const UISkin& skin = UISkin::of(scene.game());
  UIDelivery& ui = scene.CreateObject("Delivery").AddComponent<UIDelivery>();
  ui.popup = Ref<UIInventoryPopup>(popup);
  GameObject& w = skin.Window(scene, "UIDelivery", {0, 0, kWidth, kHeight}, "Deliveries");
  w.AddComponent<UIAnchor>().pivot = {0.3f, 0.5f};
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  Transform& t = w.transform();
  const float top = kHeight - UISkin::kTitleHeight - kPad;
  for (int i = 0; i < kPageEntries; ++i) {
    const float x = kPad + static_cast<float>(i % kColumns) * kStep;
    const float y = top - static_cast<float>(i / kColumns + 1) * kStep;
    ui.slots.push_back(ItemSlotView::Create(scene, t, "Entry" + std::to_string(i), {x, y}, [&ui, i] { ui.Press(i); }));
  }
  skin.TextButton(scene, t, "Previous", {kPad, kPad, 44, kRow - 2}, "<").onClick.AddListener([&ui] { ui.PreviousPage(); });
  ui.pageText = Ref<Text>(&skin.Label(scene, t, "Page", {kPad + 50, kPad, kWidth - 2 * kPad - 100, kRow - 2}, "",
                                      UISkin::kFontBody, TextAlign::MiddleCenter));
  skin.TextButton(scene, t, "Next", {kWidth - kPad - 44, kPad, 44, kRow - 2}, ">").onClick.AddListener([&ui] { ui.NextPage(); });
  w.SetActive(false);

  // The gold card: the amount split into its three coins, and the collect button.
  GameObject& card = skin.Window(scene, "UIDeliveryGold", {0, 0, 260, 200}, "Gold");
  card.AddComponent<UIAnchor>().pivot = {0.3f, 0.5f};
  ui.goldCard = Ref<GameObject>(&card);
  Transform& c = card.transform();
  ui.goldText = Ref<Text>(&skin.Label(scene, c, "Gold", {kPad, 126, 76, 28}, "", UISkin::kFontBody, TextAlign::MiddleCenter));
  ui.silverText = Ref<Text>(&skin.Label(scene, c, "Silver", {92, 126, 76, 28}, "", UISkin::kFontBody, TextAlign::MiddleCenter));
  ui.bronzeText = Ref<Text>(&skin.Label(scene, c, "Bronze", {174, 126, 76, 28}, "", UISkin::kFontBody, TextAlign::MiddleCenter));
  ui.gemsText = Ref<Text>(&skin.Label(scene, c, "Gems", {kPad, 94, 240, 26}, "", UISkin::kFontSmall, TextAlign::MiddleCenter));
  skin.TextButton(scene, c, "Collect", {kPad, 52, 240, 36}, "Collect", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.CollectGold(); });
  skin.TextButton(scene, c, "Back", {kPad, kPad, 240, 36}, "Back").onClick.AddListener([&ui] {
    ui.goldCard->SetActive(false);
    ui.window->SetActive(true);
  });
  card.SetActive(false);
  return ui;
}

// Counts pages, so the highest valid page_ is one less: 0 entries give 0, 25 give 1 and 26 give
// (26 + 24) / 25 = 2.
int UIDelivery::LastPage(int count) { return (std::max(0, count) + kPageEntries - 1) / kPageEntries; }

void UIDelivery::Open() {
  page_ = 0;
  if (GameObject* g = goldCard.get()) g->SetActive(false);
  if (GameObject* w = window.get()) w->SetActive(true);
}

void UIDelivery::Close() {
  if (GameObject* w = window.get()) w->SetActive(false);
  if (GameObject* g = goldCard.get()) g->SetActive(false);
}

bool UIDelivery::isOpen() const { return window && window->activeSelf(); }

void UIDelivery::PreviousPage() { page_ = std::max(0, page_ - 1); }

void UIDelivery::NextPage() {
  Player* p = Player::localPlayer();
  if (p != nullptr && page_ + 1 < LastPage(entries(*p))) ++page_;
}

// The id is copied out because the callbacks run later, when d may no longer point at the entry.
// The stack decides the route: an entry with an item goes to the popup even when it also carries
// gold or coins, and one with no item, gold or coins is ignored.
void UIDelivery::Press(int shownIndex) {
  Player* p = Player::localPlayer();
  const ItemDelivery* d = p != nullptr ? entryAt(*p, page_ * kPageEntries + shownIndex) : nullptr;
  if (d == nullptr) return;
  const std::int64_t id = d->id;
  if (d->itemSlot.amount >= 1) {
    if (!popup) return;
    // The popup receives a lookup instead of a pointer, and the lookup yields null once the entry
    // is gone or its stack is empty.
    popup->OpenFor(
        [id](const Player& me) {
          const ItemDelivery* e = entryById(me, id);
          return e != nullptr && e->itemSlot.amount >= 1 ? &e->itemSlot : nullptr;
        },
        "Collect",
        [id] {
          if (Player* me = Player::localPlayer()) MarketCalls::CmdDeliveryToInventory(*me, id);
        },
        window.get());
    return;
  }
  if (d->gold < 1 && d->coins < 1) return;
  goldCardId_ = id;
  const MarketText::Coins coins = MarketText::Split(d->gold);
  goldText->text = std::to_string(coins.gold) + " gold";
  silverText->text = std::to_string(coins.silver) + " silver";
  bronzeText->text = std::to_string(coins.bronze) + " bronze";
  // The card is reused, so the line is emptied when this entry has no coins; otherwise the last
  // entry's gems would remain.
  gemsText->text = d->coins > 0 ? "and " + std::to_string(d->coins) + " gems" : "";
  window->SetActive(false);
  goldCard->SetActive(true);
}

// If the entry has gone since the card opened, no command is sent, but the card still gives way to
// the list.
void UIDelivery::CollectGold() {
  Player* p = Player::localPlayer();
  if (p != nullptr && entryById(*p, goldCardId_) != nullptr) MarketCalls::CmdDeliveryToInventory(*p, goldCardId_);
  goldCard->SetActive(false);
  window->SetActive(true);
}

// Needs a local player; Update returns before reaching it without one.
void UIDelivery::Draw() {
  Player* p = Player::localPlayer();
  const int count = entries(*p);
  const int last = LastPage(count);
  // The list can shrink under an open page: taking the only entry on page 1 leaves 25 entries, one
  // page, and page_ falls to 0. The inner max keeps the upper bound at 0 for an empty list, as
  // std::clamp needs its bounds in order.
  page_ = std::clamp(page_, 0, std::max(0, last - 1));
  pageText->text = std::to_string(page_ + 1) + "/" + std::to_string(last);
  for (int i = 0; i < kPageEntries; ++i) {
    ItemSlotView& v = slots[static_cast<std::size_t>(i)];
    const ItemDelivery* d = entryAt(*p, page_ * kPageEntries + i);
    v.button->gameObject().SetActive(d != nullptr);
    if (d == nullptr) continue;
    if (d->itemSlot.amount >= 1) {
      v.Show(d->itemSlot, std::to_string(d->itemSlot.amount), ItemSlotView::CooldownLeft(*p, d->itemSlot));
    } else {
      // The slot shows no item, but a tap opens the gold card.
      v.ShowEmpty(d->gold > 0 ? "Gold" : "Gems");
      v.button->interactable = true;
    }
  }
}

// Without a player both windows close, the gold card included. While the gold card is up isOpen is
// false, so the list isn't drawn.
void UIDelivery::Update() {
  if (Player::localPlayer() == nullptr) {
    Close();
    return;
  }
  if (isOpen()) Draw();
}

// The component and the badge are separate objects, so switching the badge off leaves the
// component's object active to switch it on again.
UIDeliveryNotice& UIDeliveryNotice::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIDeliveryNotice& ui = scene.CreateObject("DeliveryNotice").AddComponent<UIDeliveryNotice>();
  GameObject& badge = scene.CreateObject("UIDeliveryNotice");
  auto& rt = badge.AddComponent<RectTransform>();
  rt.size = {150, 30};
  UIAnchor& anchor = badge.AddComponent<UIAnchor>();
  anchor.pivot = {0.5f, 1.0f};
  anchor.offset = {0.0f, -8.0f};
  badge.AddComponent<Panel>().color = skin.colors().buttonConfirm;
  ui.count = Ref<Text>(&skin.Label(scene, badge.transform(), "Count", {0, 0, 150, 30}, "", UISkin::kFontSmall,
                                   TextAlign::MiddleCenter));
  ui.badge = Ref<GameObject>(&badge);
  badge.SetActive(false);
  return ui;
}

// next_ starts at 0, so the first Update polls at once; after that a change can take up to a
// second to show. The text is left alone at zero because the badge is hidden then.
void UIDeliveryNotice::Update() {
  const double now = game().clock().time();
  if (now < next_) return;
  next_ = now + 1.0;
  Player* p = Player::localPlayer();
  const PlayerSyncToOwner* owner = p != nullptr ? p->syncToOwner() : nullptr;
  const std::size_t n = owner != nullptr ? owner->itemDelivery.size() : 0;
  if (GameObject* b = badge.get()) b->SetActive(n > 0);
  if (Text* t = count.get(); t != nullptr && n > 0) t->text = std::to_string(n) + (n == 1 ? " delivery" : " deliveries");
}

}  // namespace tessera
