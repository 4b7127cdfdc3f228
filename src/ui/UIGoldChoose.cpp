/*
 * Lets the player set a trade offer one decimal digit at a time, in gold or gems depending on the
 * flag given to Create. Open seeds amount_ from the offer already made, More and Less change it,
 * and Confirm sends it and closes. Between these calls amount_ stays from 0 up to the largest
 * number the digits can show. Update redraws the digits only when amount_ differs from shown_, and
 * closes the window when the trade ends.
 */
#include "ui/UIGoldChoose.hpp"

#include "economy/EconomyCommands.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

// Ten to the i in whole numbers, so no rounding creeps in; zero or a negative i gives 1.
std::int64_t power(int i) {
  std::int64_t p = 1;
  while (i-- > 0) p *= 10;
  return p;
}

}  // namespace

// Cuts off the higher digits, then the lower ones: for 4725 and i = 2, 4725 % 1000 = 725 and 725 /
// 100 = 7.
int UIGoldChoose::Digit(std::int64_t amount, int i) { return static_cast<int>((amount % power(i + 1)) / power(i)); }

UIGoldChoose& UIGoldChoose::Create(Scene& scene, bool gems) {
  const UISkin& skin = UISkin::of(scene.game());
  UIGoldChoose& ui = scene.CreateObject(gems ? "GemChoose" : "GoldChoose").AddComponent<UIGoldChoose>();
  ui.gems = gems;
  // This caps an offer at 99999 gems or 9999999 gold.
  ui.digits = gems ? 5 : 7;
  constexpr float col = 40.0f;
  const float width = 2 * UISkin::kPadding + static_cast<float>(ui.digits) * col;
  const float height = UISkin::kTitleHeight + 3 * 34.0f + UISkin::kRowHeight + UISkin::kButtonHeight + 3 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, gems ? "UIGemChoose" : "UIGoldChoose", {0, 0, width, height}, gems ? "Offer diamonds" : "Offer gold");
  w.AddComponent<UIAnchor>();
  ui.window = Ref<GameObject>(&w);
  const float top = height - UISkin::kTitleHeight - 34.0f;
  // The units digit on the right, as the number reads.
  for (int i = 0; i < ui.digits; ++i) {
    const float x = UISkin::kPadding + static_cast<float>(ui.digits - 1 - i) * col;
    skin.TextButton(scene, w.transform(), "More" + std::to_string(i), {x, top, col - 4, 30}, "+")
        .onClick.AddListener([&ui, i] { ui.More(i); });
    // Appended from the units upwards, so the index in digitTexts is the power of ten; refresh
    // relies on that.
    ui.digitTexts.push_back(Ref<Text>(&skin.Label(scene, w.transform(), "Digit" + std::to_string(i), {x, top - 34, col - 4, 30}, "0",
                                                  UISkin::kFontTitle, TextAlign::MiddleCenter)));
    skin.TextButton(scene, w.transform(), "Less" + std::to_string(i), {x, top - 68, col - 4, 30}, "-")
        .onClick.AddListener([&ui, i] { ui.Less(i); });
  }
  ui.balance = Ref<Text>(&skin.Label(scene, w.transform(), "Balance",
                                     {UISkin::kPadding, UISkin::kButtonHeight + 2 * UISkin::kPadding, width - 2 * UISkin::kPadding, UISkin::kRowHeight},
                                     "", UISkin::kFontSmall));
  const float bw = (width - 3 * UISkin::kPadding) / 2;
  skin.TextButton(scene, w.transform(), "Confirm", {UISkin::kPadding, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Confirm")
      .onClick.AddListener([&ui] { ui.Confirm(); });
  skin.TextButton(scene, w.transform(), "Cancel", {2 * UISkin::kPadding + bw, UISkin::kPadding, bw, UISkin::kButtonHeight}, "Cancel")
      .onClick.AddListener([&ui] { ui.Close(); });
  w.SetActive(false);
  return ui;
}

bool UIGoldChoose::isOpen() const { return window && window->activeSelf(); }

void UIGoldChoose::Open() {
  Player* p = Player::localPlayer();
  amount_ = p == nullptr ? 0 : (gems ? p->tradeOfferGem.get() : p->tradeOfferGold.get());
  // An offer the digits cannot show starts over at 0, as 100000 would in gem mode.
  if (amount_ < 0 || amount_ >= power(digits)) amount_ = 0;
  // No amount is ever -1, so the next Update is sure to redraw the digits.
  shown_ = -1;
  window->SetActive(true);
}

void UIGoldChoose::Close() {
  if (window) window->SetActive(false);
}

void UIGoldChoose::More(int i) {
  // A 9 stays put instead of carrying: 190 with More(1) remains 190.
  if (i >= 0 && i < digits && Digit(amount_, i) != 9) amount_ += power(i);
}

void UIGoldChoose::Less(int i) {
  // A 0 stays put instead of borrowing, so 200 with Less(1) remains 200 and the amount cannot fall
  // below zero.
  if (i >= 0 && i < digits && Digit(amount_, i) != 0) amount_ -= power(i);
}

void UIGoldChoose::Confirm() {
  if (Player* p = Player::localPlayer()) {
    gems ? EconomyCommands::CmdTradeOfferGem(*p, amount_) : EconomyCommands::CmdTradeOfferGold(*p, amount_);
  }
  // The window closes even when there was no player to send for.
  Close();
}

void UIGoldChoose::refresh() {
  for (int i = 0; i < digits; ++i) digitTexts[static_cast<std::size_t>(i)]->text = std::to_string(Digit(amount_, i));
}

void UIGoldChoose::Update() {
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  // Leaving the trade closes the window without sending the amount.
  if (p == nullptr || p->state() != "TRADING") return Close();
  if (amount_ != shown_) {
    shown_ = amount_;
    refresh();
  }
  // Written on each Update, unlike the digits, because the holdings can change without a click
  // here.
  balance->text = gems ? "You hold " + std::to_string(p->coins.get()) + ", today " + std::to_string(p->dailycoins()) + " may go"
                       : "You hold " + std::to_string(p->gold()) + " gold";
}

}  // namespace tessera
