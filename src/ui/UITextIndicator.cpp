/*
 * Turns each message into a child text object that moves and fades by itself. Show makes room,
 * adds the line and gives it a UIFloatingText, whose Update raises it, fades it and destroys it at
 * the end of its life. The indicator keeps no list of its own: the children of its transform are
 * the lines, and the first child is taken as the oldest.
 */
#include "ui/UITextIndicator.hpp"

#include <algorithm>

#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {
constexpr float kLineHeight = 30.0f;
constexpr std::size_t kMaxLines = 8;  // a burst of messages never piles up without end
}  // namespace

void UITextIndicator::Awake() {
  PlayerRegistry& reg = PlayerRegistry::of(game());
  if (reg.textIndicator == nullptr) reg.textIndicator = this;
}

void UITextIndicator::OnDestroy() {
  PlayerRegistry& reg = PlayerRegistry::of(game());
  if (reg.textIndicator == this) reg.textIndicator = nullptr;
}

void UITextIndicator::Show(const std::string& text, Color color) {
  if (text.empty()) return;
  Transform& area = transform();
  // Leaves at most seven lines, so that the new one makes eight at most.
  while (area.childCount() >= kMaxLines) {
    Transform* oldest = area.GetChild(0);
    scene().Destroy(oldest->gameObject());
    // Detaching lowers the count the loop tests, so the loop does not depend on when Destroy takes
    // effect.
    oldest->SetParent(nullptr, false);
  }
  auto* rt = gameObject().GetComponent<RectTransform>();
  const Vector2 size = rt != nullptr ? rt->size : Vector2{600.0f, 200.0f};
  Text& line = UISkin::of(game()).Label(scene(), area, "Line", {0, 0, size.x, kLineHeight}, text, UISkin::kFontLarge,
                                        TextAlign::MiddleCenter);
  line.color = color;
  line.gameObject().AddComponent<UIFloatingText>();
}

UITextIndicator& UITextIndicator::Create(Scene& scene) {
  GameObject& o = scene.CreateObject("UITextIndicator");
  auto& rt = o.AddComponent<RectTransform>();
  const Vector2 screen = UIScale::of(scene.game()).screen;
  rt.size = {600.0f, 220.0f};
  rt.anchoredPosition = {(screen.x - rt.size.x) * 0.5f, screen.y * 0.5f};
  o.AddComponent<CanvasGroup>().blocksPointer = false;
  o.AddComponent<UIAnchor>().pivot = {0.5f, 0.6f};
  return o.AddComponent<UITextIndicator>();
}

void UIFloatingText::Update() {
  const float dt = game().clock().deltaTime();
  age_ += dt;
  if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->anchoredPosition.y += risePerSecond * dt;
  if (Text* t = gameObject().GetComponent<Text>()) {
    // Full strength for the first half of its life, then fading to nothing.
    const double half = life * 0.5;
    // With a life of 2 the half is 1: age 0.5 gives 1.5, clamped to 1, and age 1.5 gives 0.5. This
    // overwrites the alpha of the colour passed to Show.
    t->color.a = static_cast<float>(std::clamp(1.0 - (age_ - half) / half, 0.0, 1.0));
  }
  if (age_ >= life) scene().Destroy(gameObject());
}

}  // namespace tessera
