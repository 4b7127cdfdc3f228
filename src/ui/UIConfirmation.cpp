/*
 * Provides the one shared question dialog that other windows reach through singleton. Show stores
 * the question and its action and displays the panel; Confirm runs that action once, and Cancel
 * drops it. There is room for a single question, so calling Show again before an answer replaces
 * the text and the earlier action never runs.
 */
#include "ui/UIConfirmation.hpp"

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
constexpr Vector2 kSize{440.0f, 210.0f};
constexpr float kButtonWidth = 150.0f;
}  // namespace

UIConfirmation* UIConfirmation::singleton(Game& game) { return UIShared::of(game).confirmation.get(); }

void UIConfirmation::Awake() {
  UIShared& shared = UIShared::of(game());
  // The first dialog to wake keeps the shared place; a later one does not take it over.
  if (!shared.confirmation) shared.confirmation = Ref<UIConfirmation>(this);
}

void UIConfirmation::OnDestroy() {
  UIShared& shared = UIShared::of(game());
  // Only the registered dialog clears the entry, so destroying another leaves the shared one
  // reachable.
  if (shared.confirmation == this) shared.confirmation = Ref<UIConfirmation>();
}

void UIConfirmation::Show(const std::string& text, std::function<void()> onConfirm) {
  if (Text* t = message.get()) t->text = text;
  pending_ = std::move(onConfirm);
  if (GameObject* p = panel.get()) {
    // The screen may have changed size since the dialog was built: it asks in the middle.
    if (auto* rect = p->GetComponent<RectTransform>()) {
      const Vector2 screen = UIScale::of(game()).screen;
      // Without a known screen size the panel stays where it was.
      if (screen.x > 0.0f && screen.y > 0.0f) {
        // On a 1280 by 720 screen the 440 by 210 panel lands at (420, 255).
        rect->anchoredPosition = {(screen.x - kSize.x) * 0.5f, (screen.y - kSize.y) * 0.5f};
      }
    }
    p->SetActive(true);
  }
}

void UIConfirmation::Confirm() {
  // Taken before it runs: the action may ask a new question, which must survive this close.
  std::function<void()> action = std::move(pending_);
  // A moved-from std::function may hold anything valid, so it is emptied explicitly; otherwise a
  // second Confirm might run something.
  pending_ = nullptr;
  if (GameObject* p = panel.get()) p->SetActive(false);
  // An empty action is allowed, and confirming then just closes the panel.
  if (action) action();
}

// Clearing the action also releases whatever it captured.
void UIConfirmation::Cancel() {
  pending_ = nullptr;
  if (GameObject* p = panel.get()) p->SetActive(false);
}

bool UIConfirmation::isOpen() const {
  const GameObject* p = panel.get();
  return p != nullptr && p->activeSelf();
}

UIConfirmation& UIConfirmation::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  const Vector2 screen = UIScale::of(scene.game()).screen;
  GameObject& root = scene.CreateObject("UIConfirmation");
  // The component lives on the root and the panel is its child, so hiding the panel leaves the
  // dialog itself active and registered.
  UIConfirmation& dialog = root.AddComponent<UIConfirmation>();
  GameObject& w = skin.Window(scene, "Panel", {(screen.x - kSize.x) * 0.5f, (screen.y - kSize.y) * 0.5f, kSize.x, kSize.y},
                              "Are you sure?", &root.transform());
  constexpr float pad = UISkin::kPadding;
  Text& t = skin.Label(scene, w.transform(), "Message",
                       {pad * 2, UISkin::kButtonHeight + pad * 2, kSize.x - pad * 4,
                        kSize.y - UISkin::kTitleHeight - UISkin::kButtonHeight - pad * 3},
                       "", UISkin::kFontBody, TextAlign::MiddleCenter);
  // Three equal gaps surround the two buttons: (440 - 300) / 3 is about 46.7, which puts Cancel at
  // about 243.3.
  const float gap = (kSize.x - 2 * kButtonWidth) / 3.0f;
  Button& yes = skin.TextButton(scene, w.transform(), "Confirm", {gap, pad * 1.5f, kButtonWidth, UISkin::kButtonHeight},
                                "Confirm", skin.colors().buttonConfirm);
  Button& no = skin.TextButton(scene, w.transform(), "Cancel",
                               {gap * 2 + kButtonWidth, pad * 1.5f, kButtonWidth, UISkin::kButtonHeight}, "Cancel",
                               skin.colors().buttonDanger);
  // The buttons hold a Ref and test it, so a press after the dialog is gone does nothing.
  Ref<UIConfirmation> ref(&dialog);
  yes.onClick.AddListener([ref] {
    if (ref) ref->Confirm();
  });
  no.onClick.AddListener([ref] {
    if (ref) ref->Cancel();
  });
  w.AddComponent<UIAnchor>();  // stays centred as the window changes size
  dialog.panel = Ref<GameObject>(&w);
  dialog.message = Ref<Text>(&t);
  dialog.confirmButton = Ref<Button>(&yes);
  dialog.cancelButton = Ref<Button>(&no);
  w.SetActive(false);
  return dialog;
}

}  // namespace tessera
