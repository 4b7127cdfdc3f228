#pragma once

#include "engine/ActionList.hpp"
#include "engine/Component.hpp"

namespace tessera {

// A pressable widget. A press runs onClick only while the button is interactable, enabled and
// shown; the frontend calls Click() on a tap, tests call it directly.
class Button : public Component {
 public:
  bool interactable = true;
  ActionList<> onClick;
  // A press that begins on the button, is dragged away and is let go over no interface element
  // (the world) runs these instead: an item dragged out of its window is dropped.
  ActionList<> onDroppedOutside;

  // True when the press ran the actions.
  bool Click();
};

}  // namespace tessera
