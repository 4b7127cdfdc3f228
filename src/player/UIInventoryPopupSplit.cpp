/*
 * Builds a panel where a slider or the minus and plus buttons pick an amount, then hands the slot
 * and that amount to the callback registered for the current mode. Open stores the request and
 * resets the slider, chosen() turns the slider position into a whole amount, and Confirm looks up
 * the sender and calls it. The labels follow both the slider's callback and Update. Open has to
 * come before Confirm, because it sets the slot, mode and maximum that Confirm relies on.
 */
#include "player/UIInventoryPopupSplit.hpp"

#include <algorithm>
#include <cmath>

#include "data/SaturatingMath.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"

namespace tessera {

namespace {

const char* titleOf(UIInventoryPopupSplit::Mode mode) {
  switch (mode) {
    case UIInventoryPopupSplit::Mode::Trade: return "Offer";
    case UIInventoryPopupSplit::Mode::BankDeposit: return "Deposit";
    case UIInventoryPopupSplit::Mode::BankWithdrawal: return "Withdraw";
    case UIInventoryPopupSplit::Mode::Drop: return "Drop";
    case UIInventoryPopupSplit::Mode::Sell: return "Sell";
    case UIInventoryPopupSplit::Mode::Split: return "Split";
    case UIInventoryPopupSplit::Mode::Stall: return "Choose";
  }
  return "";
}

}  // namespace

UIInventoryPopupSplit& UIInventoryPopupSplit::Create(GameObject& canvas) {
  Scene& scene = canvas.scene();
  const Vector2 size{260.0f, 150.0f};
  GameObject& root = UIWidgets::Box(scene, "UIInventoryPopupSplit", &canvas.transform(), {270.0f, 225.0f}, size);
  auto& ui = root.AddComponent<UIInventoryPopupSplit>();
  Panel& p = root.AddComponent<Panel>();
  p.color = UIWidgets::PanelColor();
  ui.panel = Ref<Panel>(&p);
  Transform& t = root.transform();
  ui.title = Ref<Text>(&UIWidgets::TextChild(scene, "Title", t, {12.0f, 122.0f}, {236.0f, 20.0f}, "", 16));
  auto& slider = UIWidgets::SliderChild(scene, "Slider", t, {44.0f, 86.0f}, {172.0f, 22.0f});
  slider.setWholeNumbers(true);
  slider.onValueChanged.AddListener([&ui](float) { ui.refreshLabels(); });
  ui.slider = Ref<Slider>(&slider);
  UIWidgets::ButtonChild(scene, "Less", t, {10.0f, 84.0f}, {28.0f, 26.0f}, "-", [&ui] { ui.Less(); });
  UIWidgets::ButtonChild(scene, "More", t, {222.0f, 84.0f}, {28.0f, 26.0f}, "+", [&ui] { ui.More(); });
  ui.label = Ref<Text>(&UIWidgets::TextChild(scene, "Amount", t, {12.0f, 58.0f}, {110.0f, 20.0f}));
  ui.price = Ref<Text>(&UIWidgets::TextChild(scene, "Price", t, {130.0f, 58.0f}, {118.0f, 20.0f}));
  ui.confirm = Ref<Button>(&UIWidgets::ButtonChild(scene, "Confirm", t, {12.0f, 12.0f}, {112.0f, 32.0f}, "Confirm",
                                                   [&ui] { ui.Confirm(); }));
  UIWidgets::ButtonChild(scene, "Cancel", t, {136.0f, 12.0f}, {112.0f, 32.0f}, "Cancel", [&ui] { ui.Close(true); });
  ui.senders[Mode::Drop] = [](Player& p, std::int32_t slot, std::int32_t amount) { p.CmdDropItemFromInventory(slot, amount); };
  ui.senders[Mode::Split] = [](Player& p, std::int32_t slot, std::int32_t amount) { p.CmdInventorySplit(slot, -1, amount); };
  root.SetActive(false);
  return ui;
}

bool UIInventoryPopupSplit::isOpen() const { return gameObject().activeSelf(); }

std::int32_t UIInventoryPopupSplit::chosen() const {
  return slider ? std::clamp(static_cast<std::int32_t>(std::lround(slider->value())), 1, std::max(1, maximum_)) : 1;
}

void UIInventoryPopupSplit::Open(std::int32_t slot, Mode mode, std::int32_t maximum, std::int64_t unitPrice,
                                 GameObject* from) {
  slot_ = slot;
  mode_ = mode;
  // A maximum of 0 or less becomes 1, which keeps the slider range and the clamp in chosen() from
  // turning upside down.
  maximum_ = std::max(1, maximum);
  unitPrice_ = std::max<std::int64_t>(0, unitPrice);
  from_ = Ref<GameObject>(from);
  if (from != nullptr) from->SetActive(false);
  slider->setMinValue(1.0f);
  slider->setMaxValue(static_cast<float>(maximum_));
  // Set silently, because the title and shownChosen_ still belong to the previous request; the
  // labels are redrawn once at the end of Open.
  slider->SetValueWithoutNotify(1.0f);
  slider->gameObject().SetActive(maximum_ >= 2);
  title->text = titleOf(mode);
  // No chosen amount is ever -1, so refreshLabels redraws even if the last request also stood at 1
  // but had another maximum or price.
  shownChosen_ = -1;
  gameObject().SetActive(true);
  refreshLabels();
}

void UIInventoryPopupSplit::Close(bool restore) {
  gameObject().SetActive(false);
  if (restore && from_) from_->SetActive(true);
  // Forgotten whether or not it was restored, so a second Close cannot bring an old window back.
  from_ = Ref<GameObject>();
}

void UIInventoryPopupSplit::More() {
  // Steps from the clamped amount and stops at the top: at 5 of 5, min(6, 5) stays 5.
  slider->setValue(static_cast<float>(std::min(chosen() + 1, maximum_)));
}

void UIInventoryPopupSplit::Less() { slider->setValue(static_cast<float>(std::max(chosen() - 1, 1))); }

void UIInventoryPopupSplit::Confirm() {
  Player* player = Player::localPlayer();
  auto it = senders.find(mode_);
  if (player != nullptr && it != senders.end() && it->second) it->second(*player, slot_, chosen());
  // Selling leaves the chooser up and the window behind it hidden until Close is called; other
  // modes close even when no sender was found.
  if (mode_ != Mode::Sell) Close(true);
}

void UIInventoryPopupSplit::refreshLabels() {
  const std::int32_t n = chosen();
  if (n == shownChosen_) return;
  shownChosen_ = n;
  label->text = std::to_string(n) + "/" + std::to_string(maximum_);
  // A unit price of 25 with 4 chosen reads "100".
  price->text = unitPrice_ > 0 ? std::to_string(SaturatingMath::Mul(unitPrice_, static_cast<std::int64_t>(n))) : "";
}

void UIInventoryPopupSplit::Update() {
  if (Player::localPlayer() == nullptr) {
    Close(false);
    return;
  }
  refreshLabels();
}

}  // namespace tessera
