/*
 * Turns press, release and cancel into one flag: releaseJoystick rises when an uncancelled press
 * ends and stays set until its reader clears it, while a new press forgets an earlier cancel.
 */
#include "player/SpellJoystick.hpp"

namespace tessera {

void SpellJoystick::ShowBackground(bool shown) {
  if (GameObject* g = background.get()) g->SetActive(shown);
}

void SpellJoystick::PointerDown() {
  if (!interactable) return;
  pressed_ = true;
  cancelled_ = false;
  ShowBackground(true);
}

void SpellJoystick::PointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  ShowBackground(false);
  if (!cancelled_) releaseJoystick = true;
}

void SpellJoystick::Cancel() {
  cancelled_ = true;
  ShowBackground(false);
}

}  // namespace tessera
