/*
 * Shows one timed message: Show fills and reveals the text and starts the countdown, Update runs
 * it down and hides the text.
 */
#include "player/UISoftPopup.hpp"

#include "engine/Clock.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Text.hpp"

namespace tessera {

void UISoftPopup::Show(const std::string& message, Color color) {
  Text* t = text.get();
  // Without a text the countdown does not start either, so showing() stays false.
  if (t == nullptr) return;
  t->text = message;
  t->color = color;
  t->gameObject().SetActive(true);
  secondsLeft = kSeconds;
}

void UISoftPopup::Update() {
  // Ends the work once the time is out, so the hiding below runs a single time per message.
  if (secondsLeft <= 0.0) return;
  secondsLeft -= game().clock().deltaTime();
  if (secondsLeft > 0.0) return;
  if (Text* t = text.get()) {
    t->text.clear();
    t->gameObject().SetActive(false);
  }
}

}  // namespace tessera
