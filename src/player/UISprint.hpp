#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class Image;

// The sprint button: usable from 20 points of sprint energy; its cooldown picture fills as the
// energy drains (empty when it is full).
class UISprint : public Component {
 public:
  static constexpr int kMinimumEnergy = 20;

  Ref<Button> button;
  Ref<Image> cooldownImage;

  void Refresh();
  void Press();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
