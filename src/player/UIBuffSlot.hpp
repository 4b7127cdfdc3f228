#pragma once

#include "engine/Component.hpp"
#include "engine/Image.hpp"
#include "engine/Ref.hpp"
#include "engine/Slider.hpp"

namespace tessera {

struct Buff;

// One buff of the local player in the buff bar: its picture, and how much of its time has gone.
class UIBuffSlot : public Component {
 public:
  Ref<Image> image;
  Ref<Slider> slider;

  void Show(const Buff& buff, double now);
};

}  // namespace tessera
