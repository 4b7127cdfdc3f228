/*
 * Opens a welcome notice once per player id and records that in the preferences. Create builds the
 * notice hidden, and Update waits until there is a local player and the terms panel is out of the
 * way. It then reads the stored flag, and if that is unset it shows the panel and saves the flag
 * at once.
 */
#include "ui/UIPopupNew.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {
constexpr Vector2 kSize{460.0f, 260.0f};
constexpr const char* kNotice =
    "Welcome to Tessera!\n\nTap or click a cell to walk, a monster to target it, and the spell buttons to "
    "fight. Escape opens the menu with the settings.";
}  // namespace

// The id is part of the key, so each character has its own flag: id 42 uses "42_PopupNew".
std::string UIPopupNew::PreferenceKey(std::uint32_t playerId) { return std::to_string(playerId) + "_PopupNew"; }

void UIPopupNew::Update() {
  const Player* player = Player::localPlayer();
  if (player == nullptr) return;
  // Returns before the flag is touched, so the notice is only postponed and a later Update tries
  // again.
  if (const GameObject* terms = termsPanel.get(); terms != nullptr && terms->activeInHierarchy()) return;
  Preferences& prefs = game().preferences();
  const std::string key = PreferenceKey(player->id.get());
  // A missing entry reads as 0, meaning not shown yet. Once the flag is set, later Updates stop
  // here.
  if (prefs.GetInt(key, 0) != 0) return;
  if (GameObject* p = panel.get()) p->SetActive(true);
  // Written when the notice opens, not when OK is pressed; otherwise the next Update would open it
  // again after any other way of closing it.
  prefs.SetInt(key, 1);
  prefs.Save();
}

UIPopupNew& UIPopupNew::Create(Scene& scene, Ref<GameObject> termsPanel) {
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& root = scene.CreateObject("UIPopupNew");
  UIPopupNew& notice = root.AddComponent<UIPopupNew>();
  GameObject& w = skin.Window(scene, "Panel", {0, 0, kSize.x, kSize.y}, "Notice", &root.transform());
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow, false);
  constexpr float pad = UISkin::kPadding * 2;
  // The text box starts above the OK button and ends below the title bar, with a margin of pad on
  // both sides.
  skin.Label(scene, w.transform(), "Text",
             {pad, UISkin::kButtonHeight + pad, kSize.x - 2 * pad, kSize.y - UISkin::kTitleHeight - UISkin::kButtonHeight - 2 * pad},
             kNotice, UISkin::kFontBody, TextAlign::UpperLeft);
  skin.TextButton(scene, w.transform(), "OK", {(kSize.x - 140.0f) * 0.5f, UISkin::kPadding * 1.5f, 140.0f, UISkin::kButtonHeight},
                  "OK")
      .onClick.AddListener([ref = Ref<GameObject>(&w)] {
        // Only hides the panel; the flag has been saved by then.
        if (ref) ref->SetActive(false);
      });
  notice.panel = Ref<GameObject>(&w);
  notice.termsPanel = std::move(termsPanel);
  w.SetActive(false);
  return notice;
}

}  // namespace tessera
