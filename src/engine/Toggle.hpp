#pragma once

#include "engine/ActionList.hpp"
#include "engine/Component.hpp"

namespace tessera {

// An on/off switch. Setting isOn runs onValueChanged when it changes; a player's tap is Click().
class Toggle : public Component {
 public:
  bool interactable = true;
  ActionList<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // Flips it when interactable, enabled and shown; true when it did.
  bool Click();

 private:
  bool isOn_ = false;
};

}  // namespace tessera
