/*
 * Runs the windows of a stall place that players can rent: a rental window while the place is
 * free, a visit window while it is taken, and a card for one entry. Open picks the window for a
 * place index; Update then looks the place up each frame, swaps or closes windows as its state
 * changes and redraws them. The buttons only send commands, so a rental or a sale shows once the
 * place's own data changes. While the card is open it holds the inspected player, who is given
 * back when it closes.
 */
#include "ui/UIMerchantPlace.hpp"

#include <algorithm>
#include <cmath>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIWidgets.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"
#include "world/MerchantPlace.hpp"

namespace tessera {

namespace {

constexpr float kStep = UIWidgets::kSlotSize + UIWidgets::kSlotGap;
constexpr float kPad = UISkin::kPadding;
// 260 is a floor for the width, from which the renter and time labels above the slots take theirs.
constexpr float kVisitWidth = std::max(2 * kPad + UIMerchantPlace::kColumns * kStep - UIWidgets::kSlotGap, 260.0f);
constexpr float kVisitHeight =
    UISkin::kTitleHeight + 56.0f + (UIMerchantPlace::kMaxShown / UIMerchantPlace::kColumns) * kStep + 2 * kPad;

// Null marks an index outside the list: an empty slot when drawing, an entry that has gone for the
// card.
const ItemMerchant* entryOf(const MerchantPlace& place, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= place.inventoryMerchant.size()) return nullptr;
  return &place.inventoryMerchant[static_cast<std::size_t>(index)];
}

std::string nameOf(const Item& item) {
  const ScriptableItem* data = ScriptableItem::Find(item.hash);
  return data != nullptr ? data->itemName : "?";
}

std::string priceOf(const ItemMerchant& e) {
  std::string text = "Price: " + MarketText::Money(e.gold);
  if (e.coins > 0) text += " and " + std::to_string(e.coins) + " gems";
  return text;
}

// Goes by the player id and not by the shown name. It decides both which button the card offers
// and which command Act sends.
bool ownPlace(const Player& me, const MerchantPlace& place) { return place.playerId.get() == me.id.get(); }

}  // namespace

UIMerchantPlace& UIMerchantPlace::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIMerchantPlace& ui = scene.CreateObject("MerchantPlace").AddComponent<UIMerchantPlace>();

  // The rental window.
  GameObject& rent = skin.Window(scene, "UIMerchantPlaceRent", {0, 0, 300, 230}, "Rent this stall");
  rent.AddComponent<UIAnchor>();
  UIWindow::Add(scene, rent, UIWindow::CloseOption::DeactivateWindow);
  ui.rentWindow = Ref<GameObject>(&rent);
  Transform& r = rent.transform();
  skin.Label(scene, r, "Explain", {kPad, 150, 280, 36}, "Your stall's goods on show here, 2 gems an hour",
             UISkin::kFontSmall, TextAlign::MiddleCenter);
  skin.TextButton(scene, r, "Less", {kPad, 108, 40, 34}, "-").onClick.AddListener([&ui] { ui.LessHours(); });
  Slider& slider = UIWidgets::SliderChild(scene, "Hours", r, {58.0f, 114.0f}, {184.0f, 22.0f});
  slider.setMinValue(static_cast<float>(MerchantPlace::kMinHours));
  slider.setMaxValue(static_cast<float>(MerchantPlace::kMaxHours));
  // Rentals are counted in whole hours, so the slider must not stop in between.
  slider.setWholeNumbers(true);
  ui.hoursSlider = Ref<Slider>(&slider);
  skin.TextButton(scene, r, "More", {250, 108, 40, 34}, "+").onClick.AddListener([&ui] { ui.MoreHours(); });
  ui.hoursText = Ref<Text>(&skin.Label(scene, r, "HoursText", {kPad, 68, 130, 30}, "", UISkin::kFontBody,
                                       TextAlign::MiddleCenter));
  ui.priceText = Ref<Text>(&skin.Label(scene, r, "Price", {150, 68, 140, 30}, "", UISkin::kFontBody,
                                       TextAlign::MiddleCenter));
  Button& buy = skin.TextButton(scene, r, "Rent", {kPad, kPad, 280, 44}, "Rent", skin.colors().buttonConfirm);
  buy.onClick.AddListener([&ui] { ui.Rent(); });
  ui.rentButton = Ref<Button>(&buy);
  rent.SetActive(false);

  // The visit window.
  GameObject& visit = skin.Window(scene, "UIMerchantPlace", {0, 0, kVisitWidth, kVisitHeight}, "Stall");
  visit.AddComponent<UIAnchor>();
  UIWindow::Add(scene, visit, UIWindow::CloseOption::DeactivateWindow);
  ui.visitWindow = Ref<GameObject>(&visit);
  Transform& v = visit.transform();
  const float top = kVisitHeight - UISkin::kTitleHeight;
  ui.renterText = Ref<Text>(&skin.Label(scene, v, "Renter", {kPad, top - 28, kVisitWidth - 2 * kPad, 26}, "",
                                        UISkin::kFontBody, TextAlign::MiddleCenter));
  ui.timeText = Ref<Text>(&skin.Label(scene, v, "Time", {kPad, top - 54, kVisitWidth - 2 * kPad, 24}, "",
                                      UISkin::kFontSmall, TextAlign::MiddleCenter));
  for (int i = 0; i < kMaxShown; ++i) {
    const float x = kPad + static_cast<float>(i % kColumns) * kStep;
    // The 56 leaves room for the two labels, whose lower edges are at top - 28 and top - 54. The +
    // 1 is there because y is the slot's lower edge.
    const float y = top - 56.0f - static_cast<float>(i / kColumns + 1) * kStep;
    ui.slots.push_back(ItemSlotView::Create(scene, v, "Entry" + std::to_string(i), {x, y}, [&ui, i] { ui.Press(i); }));
  }
  visit.SetActive(false);

  // The entry card.
  GameObject& card = skin.Window(scene, "UIMerchantPlaceEntry", {0, 0, 300, 190}, "");
  card.AddComponent<UIAnchor>();
  ui.card = Ref<GameObject>(&card);
  Transform& c = card.transform();
  ui.cardTitle = Ref<Text>(&skin.Label(scene, c, "Name", {kPad, 146, 280, 30}, "", UISkin::kFontTitle));
  ui.cardPrice = Ref<Text>(&skin.Label(scene, c, "Price", {kPad, 110, 280, 28}, "", UISkin::kFontBody));
  Button& cardBuy = skin.TextButton(scene, c, "Buy", {kPad, 56, 280, 38}, "Buy", skin.colors().buttonConfirm);
  cardBuy.onClick.AddListener([&ui] { ui.Act(); });
  ui.buyButton = Ref<Button>(&cardBuy);
  Button& remove = skin.TextButton(scene, c, "Remove", {kPad, 56, 280, 38}, "Take back", skin.colors().buttonDanger);
  remove.onClick.AddListener([&ui] { ui.Act(); });
  ui.removeButton = Ref<Button>(&remove);
  skin.TextButton(scene, c, "Back", {kPad, kPad, 280, 38}, "Back").onClick.AddListener([&ui] { ui.Back(); });
  card.SetActive(false);
  return ui;
}

// The place is looked up anew on each call instead of being kept as a pointer, so callers have to
// expect null at any time. A negative index, as Close leaves it, means that no place is chosen.
MerchantPlace* UIMerchantPlace::place() const {
  return placeIndex_ >= 0 ? MerchantPlace::Find(scene(), placeIndex_) : nullptr;
}

bool UIMerchantPlace::rentOpen() const { return rentWindow && rentWindow->activeSelf(); }
bool UIMerchantPlace::visitOpen() const { return visitWindow && visitWindow->activeSelf(); }
bool UIMerchantPlace::cardOpen() const { return card && card->activeSelf(); }

void UIMerchantPlace::Open(std::int32_t placeIndex) {
  Player* me = Player::localPlayer();
  MerchantPlace* p = MerchantPlace::Find(scene(), placeIndex);
  if (me == nullptr || p == nullptr) return;
  // Comes before placeIndex_ changes, so that the card of the old place hands its inspected player
  // back first. A visit window that Back shows again is set right by the branches below.
  if (cardOpen()) Back();
  placeIndex_ = placeIndex;
  if (p->Free()) {
    // Each opening starts from the shortest rental, whatever was chosen the last time.
    hoursSlider->setValue(static_cast<float>(MerchantPlace::kMinHours));
    // The place puts the renter's own stall goods on show, so with an empty stall the button is
    // off. Rent tests the same flag.
    rentButton->interactable = me->inventoryMerchant.size() > 0;
    visitWindow->SetActive(false);
    rentWindow->SetActive(true);
  } else {
    rentWindow->SetActive(false);
    visitWindow->SetActive(true);
  }
}

void UIMerchantPlace::Close() {
  // Back must run first: it may show the visit window again, which is then hidden below, and it
  // still needs placeIndex_ to find the place.
  if (cardOpen()) Back();
  rentWindow->SetActive(false);
  visitWindow->SetActive(false);
  placeIndex_ = -1;
}

// Rounds because a plain cast would cut off: a slider value of 2.9999 counts as 3 hours, not 2.
std::int32_t UIMerchantPlace::hours() const { return static_cast<std::int32_t>(std::lround(hoursSlider->value())); }
// The limits are the slider's minimum and maximum from Create.
void UIMerchantPlace::MoreHours() { hoursSlider->setValue(hoursSlider->value() + 1.0f); }
void UIMerchantPlace::LessHours() { hoursSlider->setValue(hoursSlider->value() - 1.0f); }

void UIMerchantPlace::Rent() {
  Player* me = Player::localPlayer();
  MerchantPlace* p = place();
  if (me == nullptr || p == nullptr || !rentButton->interactable) return;
  const std::int32_t h = hours();
  // Too few gems: nothing is sent, the window stays.
  if (me->coins.get() < MerchantPlace::Rent(h)) return;
  // The window stays open after sending; Update turns it into the visit window once the place is
  // no longer free.
  MarketCalls::CmdBuyMerchantPlace(*me, p->index.get(), h);
}

void UIMerchantPlace::Press(int index) {
  Player* me = Player::localPlayer();
  MerchantPlace* p = place();
  const ItemMerchant* e = p != nullptr ? entryOf(*p, index) : nullptr;
  if (me == nullptr || e == nullptr) return;
  // The card takes the inspected player over, as the stall's card does.
  Ref<Player>& inspected = PlayerRegistry::of(game()).inspectedPlayer;
  // Saved before the reset, since inspected is a reference to the registry's own field and would
  // be empty afterwards.
  inspected_ = inspected;
  inspected.reset();
  cardIndex_ = index;
  cardTitle->text = nameOf(e->item) + (e->amount > 1 ? " x" + std::to_string(e->amount) : "");
  cardTitle->color = e->item.rarety == 0 ? Color::white() : e->item.getRaretyColor();
  cardPrice->text = priceOf(*e);
  const bool own = ownPlace(*me, *p);
  buyButton->gameObject().SetActive(!own);
  removeButton->gameObject().SetActive(own);
  visitWindow->SetActive(false);
  card->SetActive(true);
}

// Gives back what Press took over. It is also the way out when the entry or the place disappears
// under the open card.
void UIMerchantPlace::Back() {
  card->SetActive(false);
  PlayerRegistry::of(game()).inspectedPlayer = inspected_;
  inspected_ = Ref<Player>();
  // With the place gone there is nothing to return to. If the rental has run out meanwhile, Update
  // closes the window again.
  if (place() != nullptr) visitWindow->SetActive(true);
}

void UIMerchantPlace::Act() {
  Player* me = Player::localPlayer();
  MerchantPlace* p = place();
  if (me == nullptr || p == nullptr) return Back();
  const double now = p->serverTime();
  const bool acts = guard_ < now;
  // Moved on by a refused press too, so quick repeated presses keep the guard closed until there
  // is a pause longer than kGuardSeconds.
  guard_ = now + kGuardSeconds;
  if (!acts) return;
  const ItemMerchant* e = entryOf(*p, cardIndex_);
  const int index = cardIndex_;
  // Copied so that the offer sent is the entry as read here; e is only tested for null from now
  // on.
  const ItemMerchant seen = e != nullptr ? *e : ItemMerchant{};
  // Closes the card as Back does, but doesn't show the visit window again: after an acting press
  // the place has to be opened anew.
  card->SetActive(false);
  PlayerRegistry::of(game()).inspectedPlayer = inspected_;
  inspected_ = Ref<Player>();
  if (e == nullptr) return;
  // The renter's command needs only the index. A buyer's also carries the renter's id and the
  // entry as seen, since the index alone doesn't tell what was on the card.
  if (ownPlace(*me, *p)) {
    MarketCalls::CmdRemoveItemMerchant(*me, index);
  } else {
    MarketCalls::CmdBuyItemMerchantPlace(*me, index, p->playerId.get(),
                                         {seen.item.hash, seen.amount, seen.gold, seen.coins});
  }
}

void UIMerchantPlace::DrawRent(Player& me) {
  const std::int32_t h = hours();
  hoursText->text = std::to_string(h) + "h";
  priceText->text = std::to_string(MerchantPlace::Rent(h)) + " gems";
  // Changes colour at the same limit at which Rent refuses: exactly enough gems is still white and
  // is sent.
  priceText->color = me.coins.get() >= MerchantPlace::Rent(h) ? Color::white() : Color::FromBytes(255, 120, 100);
}

void UIMerchantPlace::DrawVisit(Player& me, MerchantPlace& p) {
  renterText->text = ownPlace(me, p) ? "Your stall" : p.namePlayer.get() + "'s stall";
  timeText->text = "Time left " + MerchantPlace::TimeLeft(p.finishTime.get() - p.serverTime());
  for (int i = 0; i < kMaxShown; ++i) {
    ItemSlotView& v = slots[static_cast<std::size_t>(i)];
    const ItemMerchant* e = entryOf(p, i);
    // Only filled slots are shown, so a place with 3 entries shows 3 tiles and hides the rest.
    v.button->gameObject().SetActive(e != nullptr);
    if (e == nullptr) continue;
    const ItemSlot shown(e->item, e->amount);
    v.Show(shown, ItemSlotView::AmountText(shown), 0.0f);
  }
}

void UIMerchantPlace::Update() {
  Player* me = Player::localPlayer();
  MerchantPlace* p = place();
  if (me == nullptr || p == nullptr) {
    // With no window open this is the idle state, and Close runs only when one is left over from a
    // place or player now gone.
    if (rentOpen() || visitOpen() || cardOpen()) Close();
    return;
  }
  if (cardOpen()) {
    if (entryOf(*p, cardIndex_) == nullptr) Back();
    // A change between rented and free waits until the card has closed.
    return;
  }
  // A rental taken (by this player or another) turns the rental window into the visit window;
  // a rental run out closes the visit window.
  if (rentOpen() && !p->Free()) {
    rentWindow->SetActive(false);
    visitWindow->SetActive(true);
  } else if (visitOpen() && p->Free()) {
    visitWindow->SetActive(false);
  }
  // Asked again because the lines above may have swapped the windows; a visit window that has just
  // appeared is filled in the same frame.
  if (rentOpen()) DrawRent(*me);
  if (visitOpen()) DrawVisit(*me, *p);
}

}  // namespace tessera
