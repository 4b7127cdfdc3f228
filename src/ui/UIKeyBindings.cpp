/*
 * Builds a window with one row per bindable action and lets a click on a row capture the next key
 * pressed. The click only stores the action in listening_; Update scans the keys each frame, hands
 * a hit to KeyBindings and rewrites the row texts, which Create leaves empty.
 */
#include "ui/UIKeyBindings.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIKeepInScreen.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {
// Indexed by the action's number, so the order must follow KeyBindings::Action.
constexpr const char* kLabels[] = {"Menu", "Settings", "Sound on/off", "Network figures", "Save network figures"};
}

void UIKeyBindings::Listen(KeyBindings::Action action) { listening_ = action; }

void UIKeyBindings::Update() {
  const GameObject* p = panel.get();
  if (p == nullptr || !p->activeSelf()) {
    // A closed window drops a pending capture, so that a key pressed later isn't bound by
    // surprise.
    listening_.reset();
    return;
  }
  KeyBindings& keys = KeyBindings::of(game());
  if (listening_) {
    const Input& input = Input::of(game());
    // If several keys go down in one frame, the lowest code wins, since the loop stops at the
    // first.
    for (int i = static_cast<int>(KeyCode::None) + 1; i < static_cast<int>(KeyCode::Count); ++i) {
      const auto key = static_cast<KeyCode>(i);
      if (!input.GetKeyDown(key)) continue;
      // Escape can be bound to Menu only; for another action it just ends the wait.
      if (key != KeyCode::Escape || *listening_ == KeyBindings::Action::Menu) keys.Bind(*listening_, key, game().preferences());
      listening_.reset();
      break;
    }
  }
  for (std::size_t i = 0; i < keyTexts.size(); ++i) {
    Text* t = keyTexts[i].get();
    if (t == nullptr) continue;
    const auto action = static_cast<KeyBindings::Action>(i);
    // An empty listening_ equals no action, so without a capture each row shows its key's name.
    const std::string want = listening_ == action ? "press a key" : KeyBindings::KeyName(keys.key(action));
    if (t->text != want) t->text = want;
  }
}

UIKeyBindings& UIKeyBindings::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  constexpr float width = 420.0f, pad = UISkin::kPadding * 2;
  const float height = UISkin::kTitleHeight + pad + KeyBindings::kActions * (UISkin::kButtonHeight + 8.0f) + pad;
  GameObject& root = scene.CreateObject("UIKeyBindings");
  // The component sits on the root and not on the window it hides, since Update has to notice the
  // inactive panel and clear listening_.
  auto& ui = root.AddComponent<UIKeyBindings>();
  GameObject& w = skin.Window(scene, "Panel", {0, 0, width, height}, "Keys", &root.transform());
  w.AddComponent<UIAnchor>();
  w.AddComponent<UIKeepInScreen>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  float y = height - UISkin::kTitleHeight - pad - UISkin::kButtonHeight;
  for (std::size_t i = 0; i < KeyBindings::kActions; ++i) {
    const auto action = static_cast<KeyBindings::Action>(i);
    skin.Label(scene, w.transform(), std::string("Label") + KeyBindings::ActionName(action),
               {pad, y, 220, UISkin::kButtonHeight}, kLabels[i]);
    Button& b = skin.TextButton(scene, w.transform(), KeyBindings::ActionName(action),
                                {width - pad - 150, y, 150, UISkin::kButtonHeight}, "");
    for (Transform* child : b.transform().children()) {
      if (auto* t = child->gameObject().GetComponent<Text>()) ui.keyTexts[i] = Ref<Text>(t);
    }
    b.onClick.AddListener([ref = Ref<UIKeyBindings>(&ui), action] {
      if (ref) ref->Listen(action);
    });
    y -= UISkin::kButtonHeight + 8.0f;
  }
  ui.panel = Ref<GameObject>(&w);
  w.SetActive(false);
  return ui;
}

}  // namespace tessera
