/*
 * Runs the window that puts an inventory stack up for auction, in two steps. Choose and the price
 * controls set chosen_ and price_; Sell sends both for a quote, which comes back through
 * MarketRegistry's onQuote into ShowQuote and opens a second window. ConfirmQuote then posts the
 * quoted slot and price, not the ones currently in the form. price_ is the one source for the coin
 * texts: each edit changes it first and then calls ShowPrice. Update redraws the inventory while
 * the window is open and drops a choice whose slot has become empty or unusable.
 */
#include "ui/UIAuctionHouseSell.hpp"

#include <algorithm>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "economy/MarketRegistry.hpp"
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
#include "player/UIWidgets.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kPad = UISkin::kPadding;
constexpr float kStep = UIWidgets::kSlotSize + UIWidgets::kSlotGap;
// Each column's step includes a gap, but the last column has no neighbour, so one gap is taken off
// again.
constexpr float kWidth = 2 * kPad + UIAuctionHouseSell::kColumns * kStep - UIWidgets::kSlotGap;
constexpr float kHeight = UISkin::kTitleHeight + 3 * kStep + 3 * 40 + 5 * kPad;

}  // namespace

std::int64_t UIAuctionHouseSell::Clamp(std::int64_t price) { return std::clamp(price, kMinPrice, kMaxPrice); }

std::int64_t UIAuctionHouseSell::Apply(std::int64_t price, Edit edit) {
  switch (edit) {
    case Edit::GoldPlus: return Clamp(price + 10000);
    // Below one whole gold the price stays as it is instead of dropping to the minimum: 9999
    // remains 9999, while 10000 goes to 0 and is clamped to 10. Silver follows the same pattern
    // with 100.
    case Edit::GoldMinus: return price > 9999 ? Clamp(price - 10000) : Clamp(price);
    case Edit::SilverPlus: return Clamp(price + 100);
    case Edit::SilverMinus: return price >= 100 ? Clamp(price - 100) : Clamp(price);
    case Edit::BronzePlus: return Clamp(price + 1);
    // Needs no test of its own: at 10 the step gives 9, which Clamp lifts back to 10.
    case Edit::BronzeMinus: return Clamp(price - 1);
  }
  return Clamp(price);
}

std::int64_t UIAuctionHouseSell::FromParts(const std::string& gold, const std::string& silver, const std::string& bronze) {
  // Each part is capped before the sum so a long typed number cannot overflow it.
  auto part = [](const std::string& t) { return std::min<std::int64_t>(MarketText::Parse(t), kMaxPrice); };
  // One gold is 10000 bronze and one silver 100, so 2, 30 and 5 give 23005. With each part at most
  // 500000000 the gold term reaches 5000000000000 at most, well inside 64 bits.
  return Clamp(part(gold) * 10000 + part(silver) * 100 + part(bronze));
}

UIAuctionHouseSell& UIAuctionHouseSell::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIAuctionHouseSell& ui = scene.CreateObject("AuctionHouseSell").AddComponent<UIAuctionHouseSell>();
  GameObject& w = skin.Window(scene, "UIAuctionHouseSell", {0, 0, kWidth, kHeight}, "Sell at the auction house");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  Transform& t = w.transform();
  const float top = kHeight - UISkin::kTitleHeight - kPad;
  for (int i = 0; i < kSlots; ++i) {
    const float x = kPad + static_cast<float>(i % kColumns) * kStep;
    // Slot 9 falls in column 1 of the second row, two steps below the top. The loop order matters:
    // Update takes slots[i] to be inventory slot i.
    const float y = top - static_cast<float>(i / kColumns + 1) * kStep;
    ui.slots.push_back(ItemSlotView::Create(scene, t, "Slot" + std::to_string(i), {x, y}, [&ui, i] { ui.Choose(i); }));
  }
  float y = top - 3 * kStep - kPad - 40;
  // Shows the choice only, so it has no click handler.
  ui.preview = ItemSlotView::Create(scene, t, "Chosen", {kPad, y}, nullptr);
  // Gold: typed; silver and bronze: the buttons.
  GameObject& field = scene.CreateObject("Gold", &t);
  auto& frt = field.AddComponent<RectTransform>();
  frt.anchoredPosition = {kPad + 50, y + 4};
  frt.size = {90, 32};
  field.AddComponent<Panel>().color = skin.colors().slot;
  InputField& gold = field.AddComponent<InputField>();
  // Five digits are enough for the highest price, which is 50000 gold.
  gold.setCharacterLimit(5);
  gold.onSubmit.AddListener([&ui](const std::string&) { ui.GoldTyped(); });
  ui.goldField = Ref<InputField>(&gold);
  ui.silverText = Ref<Text>(&skin.Label(scene, t, "Silver", {kPad + 150, y + 4, 70, 32}, "", UISkin::kFontBody,
                                        TextAlign::MiddleCenter));
  ui.bronzeText = Ref<Text>(&skin.Label(scene, t, "Bronze", {kPad + 226, y + 4, 70, 32}, "", UISkin::kFontBody,
                                        TextAlign::MiddleCenter));
  struct Step {
    const char* name;
    const char* label;
    float x;
    float dy;
    Edit edit;
  } steps[] = {{"GoldPlus", "g+", 50, -38, Edit::GoldPlus},      {"GoldMinus", "g-", 96, -38, Edit::GoldMinus},
               {"SilverPlus", "s+", 150, -38, Edit::SilverPlus}, {"SilverMinus", "s-", 188, -38, Edit::SilverMinus},
               {"BronzePlus", "b+", 226, -38, Edit::BronzePlus}, {"BronzeMinus", "b-", 264, -38, Edit::BronzeMinus}};
  for (const Step& s : steps) {
    // `steps` is gone once Create returns, so the handler keeps its own copy of the edit instead
    // of a reference to the table.
    const Edit edit = s.edit;
    skin.TextButton(scene, t, s.name, {kPad + s.x, y + s.dy, 36, 32}, s.label).onClick.AddListener([&ui, edit] {
      ui.Change(edit);
    });
  }
  skin.TextButton(scene, t, "Sell", {kWidth - kPad - 100, y, 100, 40}, "Sell", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.Sell(); });
  w.SetActive(false);

  GameObject& q = skin.Window(scene, "UIAuctionHouseTax", {0, 0, 320, 170}, "Confirm the listing");
  q.AddComponent<UIAnchor>();
  ui.quote = Ref<GameObject>(&q);
  ui.quoteText = Ref<Text>(&skin.Label(scene, q.transform(), "Quote", {kPad, 64, 300, 60}, "", UISkin::kFontBody));
  skin.TextButton(scene, q.transform(), "Confirm", {kPad, kPad, 145, 40}, "Confirm", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.ConfirmQuote(); });
  skin.TextButton(scene, q.transform(), "Cancel", {165, kPad, 145, 40}, "Cancel").onClick.AddListener([&ui] {
    ui.quote->SetActive(false);
  });
  q.SetActive(false);
  // Hooked once here, unlike a hook set at each opening; the handler refers to this component,
  // which has to outlive its use by the registry.
  MarketRegistry::of(scene.game()).onQuote = [&ui](const MarketRegistry::Quote& quote) {
    ui.ShowQuote(quote.index, quote.price, quote.priceWithTax);
  };
  return ui;
}

void UIAuctionHouseSell::Open() {
  // Each opening starts from a blank form, so neither a slot nor a price carries over from an
  // earlier visit.
  chosen_ = -1;
  preview.ShowEmpty();
  price_ = kMinPrice;
  ShowPrice();
  window->SetActive(true);
}

void UIAuctionHouseSell::Close() {
  window->SetActive(false);
  // The quote is a window of its own and would otherwise stay on screen without the form it
  // belongs to.
  quote->SetActive(false);
}

bool UIAuctionHouseSell::isOpen() const { return window && window->activeSelf(); }

void UIAuctionHouseSell::ShowPrice() {
  const MarketText::Coins c = MarketText::Split(price_);
  // Written without notifying, so that refreshing the field is not taken for an edit by the
  // player.
  goldField->SetTextWithoutNotify(std::to_string(c.gold));
  silverText->text = std::to_string(c.silver) + "s";
  bronzeText->text = std::to_string(c.bronze) + "b";
}

void UIAuctionHouseSell::Change(Edit edit) {
  price_ = Apply(price_, edit);
  ShowPrice();
}

void UIAuctionHouseSell::GoldTyped() {
  const MarketText::Coins c = MarketText::Split(price_);
  // Only the gold part is replaced; silver and bronze come from the current price. Typing 7 over a
  // price of 23005 gives 73005. The typed text has no effect on price_ until it is submitted.
  price_ = FromParts(goldField->text(), std::to_string(c.silver), std::to_string(c.bronze));
  ShowPrice();
}

void UIAuctionHouseSell::Choose(std::int32_t index) {
  Player* me = Player::localPlayer();
  if (me == nullptr || index < 0 || index >= PlayerInventory::UsableSlots(*me)) return;
  const ItemSlot& s = me->inventory[static_cast<std::size_t>(index)];
  // Empty slots and items with a nonzero `linked` cannot be offered. A refused click leaves the
  // earlier choice in place.
  if (s.amount <= 0 || s.item.linked != 0) return;
  chosen_ = index;
  preview.Show(s, ItemSlotView::AmountText(s), 0.0f);
}

void UIAuctionHouseSell::Sell() {
  Player* me = Player::localPlayer();
  if (me == nullptr || chosen_ < 0) return;
  // The narrowing cast loses nothing, because every change of price_ is clamped to 10 ...
  // 500000000 or sets it to the minimum.
  MarketCalls::CmdCalculateTaxToSellToAuctionHouse(*me, chosen_, static_cast<std::uint32_t>(price_));
}

void UIAuctionHouseSell::ShowQuote(std::int32_t index, std::uint32_t price, std::uint32_t priceWithTax) {
  // Index and price are stored from the quote itself, so editing the form while the quote is open
  // does not change what Confirm sends.
  quotedIndex_ = index;
  quotedPrice_ = price;
  quoteText->text = "Price: " + MarketText::Money(price) + "\nWith the tax: " + MarketText::Money(priceWithTax);
  quote->SetActive(true);
}

void UIAuctionHouseSell::ConfirmQuote() {
  Player* me = Player::localPlayer();
  if (me != nullptr && quotedIndex_ >= 0) MarketCalls::CmdAddItemToAuctionHouse(*me, quotedIndex_, quotedPrice_);
  // The form is reset even if no command went out, ready for the next stack.
  quote->SetActive(false);
  chosen_ = -1;
  preview.ShowEmpty();
  price_ = kMinPrice;
  ShowPrice();
}

void UIAuctionHouseSell::Update() {
  Player* me = Player::localPlayer();
  if (me == nullptr) {
    if (isOpen()) Close();
    return;
  }
  if (!isOpen()) return;
  // The range is tested before the inventory is indexed, since the number of usable slots may have
  // dropped below the chosen one.
  if (chosen_ >= 0 && (chosen_ >= PlayerInventory::UsableSlots(*me) ||
                       me->inventory[static_cast<std::size_t>(chosen_)].amount <= 0)) {
    chosen_ = -1;
    preview.ShowEmpty();
  }
  const int usable = PlayerInventory::UsableSlots(*me);
  for (int i = 0; i < kSlots; ++i) {
    ItemSlotView& v = slots[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < usable);
    // Slots beyond the usable count are hidden, and their inventory entries are not read.
    if (i >= usable) continue;
    const ItemSlot& s = me->inventory[static_cast<std::size_t>(i)];
    if (s.amount <= 0) {
      v.ShowEmpty();
    } else {
      v.Show(s, ItemSlotView::AmountText(s), ItemSlotView::CooldownLeft(*me, s));
    }
  }
}

}  // namespace tessera
