/*
 * Runs a button's actions when its state allows a press.
 */
#include "engine/Button.hpp"

namespace tessera {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace tessera
