#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

// The joystick of a spell: its background shows while it is held.
class SpellJoystick : public Component {
 public:
  bool interactable = true;
  Ref<GameObject> background;
  bool releaseJoystick = false;  // set by a release that was not cancelled

  void PointerDown();
  void PointerUp();
  void Cancel();
  bool pressed() const { return pressed_; }

 private:
  void ShowBackground(bool shown);
  bool pressed_ = false;
  bool cancelled_ = false;
};

}  // namespace tessera
