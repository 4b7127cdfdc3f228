/*
 * Sells one tier of name colour at a time. Create lays out the hidden window and wires its
 * buttons, Open picks the tier and shows it, and Update then rewrites the texts and buttons each
 * frame from the local player's grade and diamonds. Buy only sends a command, so a purchase shows
 * once the player's grade has changed. Open keeps tier_ between 1 and 3 for the price lookup and
 * the command.
 */
#include "ui/UINameColor.hpp"

#include "economy/EconomyCommands.hpp"
#include "economy/GemPrices.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/UIInGameName.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr float kWidth = 380.0f;

std::string shownName(Player& p) { return p.nameShow.get().empty() ? p.name() : p.nameShow.get(); }

}  // namespace

Color UINameColor::TierColor(std::uint8_t tier) {
  return UIInGameName::GradeColor(tier).toColor();
}

UINameColor& UINameColor::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UINameColor& ui = scene.CreateObject("NameColor").AddComponent<UINameColor>();
  const float row = UISkin::kRowHeight, pad = UISkin::kPadding;
  // Two text rows, the 44-high sample, one button row and five paddings. From here y walks down
  // from the top, and the buttons end two paddings above the bottom edge.
  const float height = UISkin::kTitleHeight + 2 * row + 44.0f + UISkin::kButtonHeight + 5 * pad;
  GameObject& w = skin.Window(scene, "UINameColor", {0, 0, kWidth, height}, "Name colour");
  w.AddComponent<UIAnchor>().pivot = {0.5f, 0.6f};
  ui.window = Ref<GameObject>(&w);
  skin.CloseButton(scene, w).onClick.AddListener([&ui] { ui.Close(); });
  float y = height - UISkin::kTitleHeight - pad - 44.0f;
  // The tier's picture: the player's own name as others will see it over the world.
  skin.Box(scene, w.transform(), "SampleBack", {pad, y, kWidth - 2 * pad, 44.0f}, skin.colors().slot);
  ui.sample = Ref<Text>(&skin.Label(scene, w.transform(), "Sample", {pad, y, kWidth - 2 * pad, 44.0f}, "", UISkin::kFontLarge,
                                    TextAlign::MiddleCenter));
  y -= row + pad;
  ui.price = Ref<Text>(&skin.Label(scene, w.transform(), "Price", {pad, y, kWidth - 2 * pad, row}, ""));
  y -= row;
  ui.status = Ref<Text>(&skin.Label(scene, w.transform(), "Status", {pad, y, kWidth - 2 * pad, row}, "", UISkin::kFontSmall));
  y -= UISkin::kButtonHeight + pad;
  ui.buyButton = Ref<Button>(&skin.TextButton(scene, w.transform(), "Buy", {pad, y, kWidth - 2 * pad, UISkin::kButtonHeight}, "Buy",
                                              skin.colors().buttonConfirm));
  ui.buyButton->onClick.AddListener([&ui] { ui.Buy(); });
  // Takes the same rectangle as Buy; Update shows exactly one of the two.
  ui.diamondsButton = Ref<Button>(&skin.TextButton(scene, w.transform(), "GetDiamonds", {pad, y, kWidth - 2 * pad, UISkin::kButtonHeight},
                                                   "Get diamonds"));
  ui.diamondsButton->onClick.AddListener([&ui] {
    ui.Close();
    if (GameObject* shop = ui.gemShop.get()) shop->SetActive(true);
  });
  w.SetActive(false);
  return ui;
}

bool UINameColor::isOpen() const { return window && window->activeSelf(); }

void UINameColor::Open(std::uint8_t tier) {
  // Update indexes the price table with tier_ and has no range check of its own, so a tier outside
  // 1 to 3 is turned away here and the window stays as it was.
  if (!window || tier < 1 || tier > 3) return;
  tier_ = tier;
  window->SetActive(true);
  Update();  // right from the first frame shown
}

void UINameColor::Close() {
  if (window) window->SetActive(false);
}

void UINameColor::Buy() {
  // Relies on the state Update last set: a call while the tier is owned or too dear sends nothing.
  if (Player* p = Player::localPlayer(); p != nullptr && buyButton->interactable) EconomyCommands::CmdBuyNameColor(*p, tier_);
}

void UINameColor::Update() {
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    Close();
    return;
  }
  const std::int64_t cost = GemPrices::kNameColor[tier_];
  sample->text = shownName(*p);
  sample->color = TierColor(tier_);
  price->text = "Tier " + std::to_string(tier_) + ": " + std::to_string(cost) + " diamonds (you hold " + std::to_string(p->coins.get()) + ")";
  // Ownership is tested before money: a player of grade 2 offered tier 1 sees Buy greyed out,
  // whatever the diamonds held. A grade 1 player short of the price of tier 2 gets the diamonds
  // button instead.
  const bool owned = p->grade.get() >= tier_;
  const bool affordable = p->coins.get() >= cost;
  status->text = owned ? (p->grade.get() == tier_ ? "Your name wears this colour." : "Your name wears a higher tier already.")
                       : affordable ? "" : "Not enough diamonds.";
  buyButton->gameObject().SetActive(owned || affordable);
  buyButton->interactable = !owned && affordable;
  diamondsButton->gameObject().SetActive(!owned && !affordable);
}

}  // namespace tessera
