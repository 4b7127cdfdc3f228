/*
 * Click() checks that a tap is allowed, then flips through setIsOn, which stores before notifying.
 */
#include "engine/Toggle.hpp"

namespace tessera {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn_);
  return true;
}

}  // namespace tessera
