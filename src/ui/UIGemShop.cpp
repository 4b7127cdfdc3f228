/*
 * Builds the diamond shop and the HUD button that opens it, and keeps its texts current while it
 * is open. Pack purchases go to IAPManager by product id, while offers paid in diamonds go out as
 * EconomyCommands for the local player. No click changes a balance here; Update shows whatever the
 * player object holds. The pack names, the product ids and the three text vectors share one index,
 * so their order has to agree.
 */
#include "ui/UIGemShop.hpp"

#include <cmath>
#include <cstdio>

#include "economy/EconomyCommands.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/GemPrices.hpp"
#include "economy/IAPManager.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "platform/InAppStore.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr float kWidth = 560.0f;
constexpr float kRow = 34.0f;
// Entry i names the pack sold under kGemProductIds[i]; the loop in Create reads exactly six.
const char* kPackNames[] = {"Handful", "Tiny pile", "Fistful", "Pouch", "Box", "Chest"};

}  // namespace

std::string UIGemShop::VipText(double secondsLeft) {
  // Written as a negated test so that a NaN ends up here too, along with zero and negative times.
  if (!(secondsLeft > 0.0)) return "--:--:--";
  // Rounding up keeps the last fraction of a second visible: 0.4 reads "0d 00:00:01", not all
  // zeros.
  const auto total = static_cast<long long>(std::ceil(secondsLeft));
  char text[48];
  // Only the days are unbounded; the other parts wrap. 90061.2 seconds round up to 90062 and read
  // "1d 01:01:02".
  std::snprintf(text, sizeof text, "%lldd %02lld:%02lld:%02lld", total / 86400, (total / 3600) % 24, (total / 60) % 60, total % 60);
  return text;
}

std::string UIGemShop::PackText(std::int32_t amount) { return std::to_string(amount) + " Diamonds"; }

std::string UIGemShop::BonusText(std::int32_t bonus) {
  // A bonus of zero or less turns the text into an invitation; 10 gives "Supporter +10%".
  return bonus <= 0 ? "Become a Supporter" : "Supporter +" + std::to_string(bonus) + "%";
}

UIGemShop& UIGemShop::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIGemShop& ui = scene.CreateObject("GemShop").AddComponent<UIGemShop>();
  // Ten rows in all: six packs, and four rows for the seven offers at two per row.
  const float height = UISkin::kTitleHeight + 6 * kRow + 4 * kRow + UISkin::kRowHeight + 4 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIGemShop", {0, 0, kWidth, height}, "Diamonds");
  w.AddComponent<UIAnchor>();
  ui.window = Ref<GameObject>(&w);
  skin.CloseButton(scene, w).onClick.AddListener([&ui] { ui.window->SetActive(false); });
  // From here y is the lower edge of the line last placed, and each further row first moves it
  // down.
  float y = height - UISkin::kTitleHeight - UISkin::kRowHeight;
  ui.balance = Ref<Text>(&skin.Label(scene, w.transform(), "Balance", {UISkin::kPadding, y, 260, UISkin::kRowHeight}, ""));
  ui.vipText = Ref<Text>(&skin.Label(scene, w.transform(), "Vip", {280, y, 270, UISkin::kRowHeight}, "", UISkin::kFontSmall));
  for (int i = 0; i < 6; ++i) {
    y -= kRow;
    skin.Label(scene, w.transform(), "Pack" + std::to_string(i), {UISkin::kPadding, y, 90, kRow - 4}, kPackNames[i], UISkin::kFontSmall);
    // The texts are appended in pack order, which is what lets Update address them by pack index.
    ui.packTexts.push_back(Ref<Text>(&skin.Label(scene, w.transform(), "Amount" + std::to_string(i), {100, y, 120, kRow - 4}, "", UISkin::kFontSmall)));
    ui.bonusTexts.push_back(Ref<Text>(&skin.Label(scene, w.transform(), "Bonus" + std::to_string(i), {220, y, 150, kRow - 4}, "", UISkin::kFontSmall)));
    ui.priceTexts.push_back(Ref<Text>(&skin.Label(scene, w.transform(), "Price" + std::to_string(i), {370, y, 100, kRow - 4}, "", UISkin::kFontSmall)));
    skin.TextButton(scene, w.transform(), "BuyPack" + std::to_string(i), {kWidth - 80, y, 70, kRow - 4}, "Buy")
        .onClick.AddListener([i, &ui] {
          // The manager and the player are looked up at the click; without either one nothing is
          // bought.
          if (IAPManager* m = IAPManager::of(ui.game())) {
            const std::string id(InAppStore::kGemProductIds[static_cast<std::size_t>(i)]);
            if (Player::localPlayer() != nullptr) m->BuyProductID(id);
          }
        });
  }
  // Offers paid in diamonds, two per row; each label shows the price the server charges.
  struct Offer {
    const char* name;
    std::string what;
    std::int64_t price;
    std::function<void(Player&)> send;
  };
  // The price serves the label and the affordability test only; the commands carry no price. For
  // the name colours the index into kNameColor is also the number sent.
  const Offer offers[] = {
      {"BankSlot", "Bank slot", GemPrices::kBankSlot, [](Player& p) { EconomyCommands::CmdBuyBankSlot(p); }},
      {"StallSlot", "Stall slot", GemPrices::kMerchantSlot, [](Player& p) { EconomyCommands::CmdBuyMerchantSlot(p); }},
      {"Vip", "VIP 30 days", GemPrices::kVip, [](Player& p) { EconomyCommands::CmdBuyVIP(p); }},
      {"Rename", "A rename", GemPrices::kRename, [](Player& p) { EconomyCommands::CmdBuyRename(p); }},
      {"Color1", "Name colour 1", GemPrices::kNameColor[1], [](Player& p) { EconomyCommands::CmdBuyNameColor(p, 1); }},
      {"Color2", "Name colour 2", GemPrices::kNameColor[2], [](Player& p) { EconomyCommands::CmdBuyNameColor(p, 2); }},
      {"Color3", "Name colour 3", GemPrices::kNameColor[3], [](Player& p) { EconomyCommands::CmdBuyNameColor(p, 3); }},
  };
  y -= UISkin::kPadding;
  // Three paddings are taken off: left edge, middle gap and right edge.
  const float half = (kWidth - 3 * UISkin::kPadding) / 2;
  for (std::size_t i = 0; i < std::size(offers); ++i) {
    // Even entries open a new row: 0 and 1 share the first, and 6 stands alone in the fourth.
    if (i % 2 == 0) y -= kRow;
    const float x = UISkin::kPadding + static_cast<float>(i % 2) * (half + UISkin::kPadding);
    const std::string label = offers[i].what + ": " + std::to_string(offers[i].price);
    Button& b = skin.TextButton(scene, w.transform(), offers[i].name, {x, y, half, kRow - 4}, label);
    // The function is copied into the listener because the offers array is local and gone once
    // Create returns.
    auto send = offers[i].send;
    b.onClick.AddListener([send] {
      if (Player* p = Player::localPlayer()) send(*p);
    });
    // The price is kept beside its button so that Update can compare it with the balance.
    ui.offers.push_back({Ref<Button>(&b), offers[i].price});
  }
  w.SetActive(false);

  // The HUD's button.
  GameObject& open = scene.CreateObject("GemShopButton");
  auto& ort = open.AddComponent<RectTransform>();
  ort.size = {110, UISkin::kButtonHeight};
  UIAnchor& anchor = open.AddComponent<UIAnchor>();
  anchor.pivot = {0.0f, 0.0f};
  anchor.offset = {8.0f, 130.0f};
  // This button is not a child of the window, so it stays usable while the window is hidden.
  skin.TextButton(scene, open.transform(), "Open", {0, 0, 110, UISkin::kButtonHeight}, "Diamonds").onClick.AddListener([&ui] { ui.Toggle(); });
  return ui;
}

bool UIGemShop::isOpen() const { return window && window->activeSelf(); }

void UIGemShop::Toggle() { window->SetActive(!isOpen()); }

void UIGemShop::Update() {
  // Nothing is refreshed while closed; the texts catch up on the first Update after opening.
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    window->SetActive(false);
    return;
  }
  balance->text = std::to_string(p->coins.get()) + " diamonds";
  // The timer is a moment on the network clock, so the difference is the seconds left, negative
  // once it has passed.
  vipText->text = "VIP: " + VipText(p->VIPTimer() - p->networkTime());
  const EconomyRegistry& e = EconomyRegistry::of(game());
  IAPManager* m = IAPManager::of(game());
  for (std::size_t i = 0; i < packTexts.size(); ++i) {
    const std::string id(InAppStore::kGemProductIds[i]);
    // The packs are matched by product id, not by position. A pack that was not announced keeps
    // its former text, which is empty at first.
    for (const ShopAttribute& a : e.packs) {
      if (a.name != id) continue;
      packTexts[i]->text = PackText(a.amount);
      bonusTexts[i]->text = BonusText(a.bonus);
    }
    // Until the store has given a price for this id, the label stays as it was.
    if (m != nullptr && !m->packToPrice().empty()) {
      if (auto it = m->packToPrice().find(id); it != m->packToPrice().end()) priceTexts[i]->text = it->second;
    }
  }
  // A balance equal to the price is enough. The pack buttons are left out because packs are not
  // paid for in diamonds.
  for (Offer& o : offers) o.button->interactable = p->coins.get() >= o.price;
}

}  // namespace tessera
