/*
 * Displays a single text message until it is dismissed with OK. Create builds the panel hidden,
 * Show sets the text and reveals it, and Close hides it again. The instance is shared through
 * UIShared, where Awake registers it and OnDestroy removes it. A second Show replaces the text,
 * since messages aren't queued.
 */
#include "ui/UIPopup.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIShared.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {
constexpr Vector2 kSize{420.0f, 200.0f};
}

UIPopup* UIPopup::singleton(Game& game) { return UIShared::of(game).popup.get(); }

void UIPopup::Awake() {
  UIShared& shared = UIShared::of(game());
  // Claims the shared place only when it is free, so a later popup doesn't displace the first.
  if (!shared.popup) shared.popup = Ref<UIPopup>(this);
}

void UIPopup::OnDestroy() {
  UIShared& shared = UIShared::of(game());
  // Only the registered popup clears the entry; destroying another one must leave it alone.
  if (shared.popup == this) shared.popup = Ref<UIPopup>();
}

void UIPopup::Show(const std::string& text) {
  if (Text* t = message.get()) t->text = text;
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void UIPopup::Close() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

bool UIPopup::isOpen() const {
  const GameObject* p = panel.get();
  return p != nullptr && p->activeSelf();
}

UIPopup& UIPopup::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  const Vector2 screen = UIScale::of(scene.game()).screen;
  GameObject& root = scene.CreateObject("UIPopup");
  UIPopup& popup = root.AddComponent<UIPopup>();
  // Centres the panel by halving the space left over: a screen 1280 wide puts it at (1280 - 420) /
  // 2 = 430.
  GameObject& w = skin.Window(scene, "Panel", {(screen.x - kSize.x) * 0.5f, (screen.y - kSize.y) * 0.5f, kSize.x, kSize.y},
                              "Message", &root.transform());
  // The text area starts above the OK button and ends one padding below the title bar.
  Text& t = skin.Label(scene, w.transform(), "Message",
                       {UISkin::kPadding * 2, UISkin::kButtonHeight + UISkin::kPadding * 2, kSize.x - UISkin::kPadding * 4,
                        kSize.y - UISkin::kTitleHeight - UISkin::kButtonHeight - UISkin::kPadding * 3},
                       "", UISkin::kFontBody, TextAlign::MiddleCenter);
  Button& ok = skin.TextButton(scene, w.transform(), "OK",
                               {(kSize.x - 140.0f) * 0.5f, UISkin::kPadding * 1.5f, 140.0f, UISkin::kButtonHeight}, "OK");
  // Holds a Ref and tests it, so a click after the popup is gone does nothing.
  ok.onClick.AddListener([ref = Ref<UIPopup>(&popup)] {
    if (ref) ref->Close();
  });
  w.AddComponent<UIAnchor>();  // stays centred as the window changes size
  popup.panel = Ref<GameObject>(&w);
  popup.message = Ref<Text>(&t);
  w.SetActive(false);
  return popup;
}

}  // namespace tessera
