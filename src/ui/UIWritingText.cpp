/*
 * Drives the dots with a repeating timer that OnEnable starts and OnDisable cancels.
 */
#include "ui/UIWritingText.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Text.hpp"

namespace tessera {

Text* UIWritingText::target() const { return text ? text.get() : gameObject().GetComponent<Text>(); }

void UIWritingText::OnEnable() {
  if (Text* t = target()) t->text.clear();
  Game& g = game();
  // Cancelled first so that enabling again cannot leave two timers adding dots.
  g.scheduler().Cancel(timer_);
  timer_ = g.scheduler().Every(g.clock().time(), kStepSeconds, kStepSeconds, [this] { Step(); }, lifetime());
}

void UIWritingText::OnDisable() {
  game().scheduler().Cancel(timer_);
  timer_ = 0;
}

void UIWritingText::Step() {
  Text* t = target();
  if (t == nullptr) return;
  // Four steps add dots and the fifth clears them, so a cycle takes five seconds.
  if (t->text == "....") {
    t->text.clear();
  } else {
    t->text += '.';
  }
}

}  // namespace tessera
