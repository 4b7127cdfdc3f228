/*
 * Asks the player for a rating in two separate ways: a panel of its own, and a request passed on
 * to the platform. Update decides once whether to show the panel, whose buttons lead to OpenPanel
 * or simply hide it. TriggerRatePopup needs no panel and keeps its own flag and key, so neither
 * way holds back the other. The component sits on the root object, not on the panel, so hiding the
 * panel leaves the component active.
 */
#include "ui/UIRate.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/UILoginShared.hpp"
#include "platform/PlatformServices.hpp"
#include "player/Player.hpp"
#include "ui/ExternalLink.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {
constexpr Vector2 kSize{420.0f, 210.0f};
}

// The check is spent on the first frame with a local player, whatever its level: someone who goes
// from 14 to 15 later is not asked by this same component. Level 14 itself does not pass, 15 does.
void UIRate::Update() {
  if (cache) return;
  const Player* player = Player::localPlayer();
  if (player == nullptr) return;
  cache = true;
  Preferences& prefs = game().preferences();
  if (player->level() > kLevelAbove && prefs.GetInt(kRateKey, 0) == 0) {
    if (GameObject* p = panel.get()) p->SetActive(true);
    prefs.SetInt(kRateKey, 1);
    prefs.Save();
  }
}

// The key is saved before the link is followed, so the answer is already stored when control
// leaves for the page.
void UIRate::OpenPanel() {
  Preferences& prefs = game().preferences();
  prefs.SetInt(kRateKey, 1);
  prefs.Save();
  if (auto* link = gameObject().GetComponent<ExternalLink>()) link->OnButtonClick();
  if (GameObject* p = panel.get()) p->SetActive(false);
}

// The shared flag is set before the platform is asked, so a repeated call returns at once, even
// where no platform services were found.
void UIRate::TriggerRatePopup(Game& game) {
  UILoginShared& shared = game.service<UILoginShared>();
  if (shared.hasRateApp) return;
  shared.hasRateApp = true;
  game.preferences().SetInt(kHasRatedKey, 1);
  game.preferences().Save();
  if (PlatformServices* services = PlatformServices::Find(game)) services->rating().RequestReview();
}

UIRate& UIRate::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& root = scene.CreateObject("UIRate");
  UIRate& rate = root.AddComponent<UIRate>();
  root.AddComponent<ExternalLink>().url = "https://tessera.invalid/rate";
  GameObject& w = skin.Window(scene, "Panel", {0, 0, kSize.x, kSize.y}, "Enjoying Tessera?", &root.transform());
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  constexpr float pad = UISkin::kPadding * 2;
  skin.Label(scene, w.transform(), "Text",
             {pad, UISkin::kButtonHeight + pad, kSize.x - 2 * pad, kSize.y - UISkin::kTitleHeight - UISkin::kButtonHeight - 2 * pad},
             "A rating helps other players find the game.", UISkin::kFontBody, TextAlign::MiddleCenter);
  // Two buttons of 150 share the width with three equal gaps: (420 - 300) / 3 = 40, so they span
  // 40 to 190 and 230 to 380.
  const float gap = (kSize.x - 300.0f) / 3.0f;
  skin.TextButton(scene, w.transform(), "Rate", {gap, UISkin::kPadding * 1.5f, 150.0f, UISkin::kButtonHeight}, "Rate now",
                  skin.colors().buttonConfirm)
      .onClick.AddListener([ref = Ref<UIRate>(&rate)] {
        if (ref) ref->OpenPanel();
      });
  skin.TextButton(scene, w.transform(), "Later", {gap * 2 + 150.0f, UISkin::kPadding * 1.5f, 150.0f, UISkin::kButtonHeight},
                  "Later")
      .onClick.AddListener([ref = Ref<GameObject>(&w)] {
        if (ref) ref->SetActive(false);
      });
  rate.panel = Ref<GameObject>(&w);
  w.SetActive(false);
  return rate;
}

}  // namespace tessera
