#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class Image;

// A spell button of the local player's current class: the first spell, or the extra one.
class UILaunchSkill : public Component {
 public:
  Ref<Button> button;
  Ref<Image> image;
  Ref<GameObject> selectPosition;  // the hint asking for a point
  bool spell2 = false;

  int offset() const { return spell2 ? 2 : 1; }
  void Refresh();
  // A Mage chooses a point first; every other class casts at once.
  void Press();
  void UnselectPosition();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
