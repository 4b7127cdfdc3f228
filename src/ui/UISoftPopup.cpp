/*
 * Shows one line of text in a panel that a scheduler timer hides again. Awake puts the popup into
 * its registry slot if that is still free, and OnDestroy clears the slot if it holds this popup.
 * Show turns the panel on, restarts the timer, writes the text and lets Fit size and place the
 * panel. Create builds the objects and hands over the panel and text that Show and Fit reach
 * through refs.
 */
#include "ui/UISoftPopup.hpp"

#include <algorithm>

#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "player/HudCanvas.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr float kTopGap = 90.0f;
constexpr float kGap = 6.0f;

}  // namespace

void UISoftPopup::Awake() {
  PlayerRegistry& reg = PlayerRegistry::of(game());
  // mini() picks which of the two slots is meant; an occupied slot is kept, so a second popup of
  // the same kind stays unregistered.
  SoftPopupPanel*& slot = mini() ? reg.uiSoftPopupMini : reg.uiSoftPopup;
  if (slot == nullptr) slot = this;
}

void UISoftPopup::OnDestroy() {
  game().scheduler().Cancel(hideTimer_);
  PlayerRegistry& reg = PlayerRegistry::of(game());
  if (reg.uiSoftPopup == this) reg.uiSoftPopup = nullptr;
  if (reg.uiSoftPopupMini == this) reg.uiSoftPopupMini = nullptr;
}

bool UISoftPopup::shown() const {
  const GameObject* p = panel.get();
  return p != nullptr && p->activeInHierarchy();
}

float UISoftPopup::TopGap(Scene& scene) {
  float gap = kTopGap;
  const Vector2 screen = UIScale::of(scene.game()).screen;
  if (const HudCanvas* hud = scene.FindObjectOfType<HudCanvas>()) {
    if (const GameObject* bars = hud->Root("Bars")) {
      // Positions count up from the bottom, so screen height minus y is how far down the bars
      // reach. On a 720 high screen bars at y 600 give 126; bars at y 680 give 46 and the gap
      // stays 90.
      if (const auto* rt = bars->GetComponent<RectTransform>()) gap = std::max(gap, screen.y - rt->anchoredPosition.y + kGap);
    }
  }
  return gap;
}

bool UISoftPopup::timerRunning() const { return hideTimer_ != 0 && game().scheduler().IsPending(hideTimer_); }

void UISoftPopup::Show(const std::string& text, Color color) {
  GameObject* p = panel.get();
  if (text.empty()) {
    if (p != nullptr) p->SetActive(false);
    return;
  }
  if (p != nullptr) p->SetActive(true);
  Game& g = game();
  // Without the cancel an earlier message's timer would cut this one short: with messages at 0 and
  // 3 seconds the panel would go at 5 instead of 8.
  g.scheduler().Cancel(hideTimer_);
  hideTimer_ = g.scheduler().After(g.clock().time(), kShowSeconds, [this] {
    if (GameObject* shown = panel.get()) shown->SetActive(false);
    hideTimer_ = 0;
  }, lifetime());
  if (Text* t = message.get()) {
    t->text = text;
    t->color = color;
  }
  Fit(text);
}

// The panel fits its line and stays centred near the top of the screen.
void UISoftPopup::Fit(const std::string& text) {
  GameObject* p = panel.get();
  Text* t = message.get();
  if (p == nullptr || t == nullptr) return;
  auto* rt = p->GetComponent<RectTransform>();
  auto* textRect = t->gameObject().GetComponent<RectTransform>();
  if (rt == nullptr || textRect == nullptr) return;
  const Vector2 screen = UIScale::of(game()).screen;
  // The floor of 200 keeps the upper bound above 160, since std::clamp needs its bounds in order.
  const float maxWidth = std::max(200.0f, screen.x - 40.0f);
  const float width = std::clamp(UISkin::TextWidth(text, t->fontSize) + 4 * UISkin::kPadding, 160.0f, maxWidth);
  const float height = mini() ? kMiniHeight : kHeight;
  rt->size = {width, height};
  // The mini panel starts one large panel and a gap lower: with a top gap of 90 that is 90 + 44 +
  // 6 = 140.
  const float top = TopGap(scene()) + (mini() ? kHeight + kGap : 0.0f);
  rt->anchoredPosition = {(screen.x - width) * 0.5f, screen.y - top - height};
  textRect->anchoredPosition = {UISkin::kPadding, 0.0f};
  textRect->size = {width - 2 * UISkin::kPadding, height};
}

UISoftPopup& UISoftPopup::Create(Scene& scene, bool mini) {
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& root = scene.CreateObject(mini ? "UISoftPopupMini" : "UISoftPopup");
  GameObject& p = skin.Window(scene, "Panel", {0, 0, 300, mini ? kMiniHeight : kHeight}, "", &root.transform());
  p.GetComponent<Panel>()->color = skin.colors().overlay;
  p.AddComponent<CanvasGroup>().blocksPointer = false;
  Text& t = skin.Label(scene, p.transform(), "Message", {UISkin::kPadding, 0, 280, 44}, "",
                       mini ? UISkin::kFontBody : UISkin::kFontLarge, TextAlign::MiddleCenter);
  UISoftPopup& popup = mini ? root.AddComponent<UISoftPopupMini>() : root.AddComponent<UISoftPopup>();
  popup.panel = Ref<GameObject>(&p);
  popup.message = Ref<Text>(&t);
  p.SetActive(false);
  return popup;
}

}  // namespace tessera
