#include "player/UIBuffSlot.hpp"

#include <stdexcept>

#include "data/Buff.hpp"
#include "engine/Color.hpp"

namespace tessera {

void UIBuffSlot::Show(const Buff& buff, double now) {
  // A buff the catalogue does not know shows as an empty slot rather than stopping the bar.
  std::string picture;
  float total = 0.0f;
  try {
    picture = buff.image();
    total = buff.buffTime();
  } catch (const std::out_of_range&) {
  }
  if (Image* i = image.get()) {
    i->sprite = picture;
    i->color = Color::FromBytes(255, 255, 255);
  }
  Slider* s = slider.get();
  if (s == nullptr) return;
  if (buff.permanent() || total <= 0.0f) {
    s->setMinValue(0.0f);
    s->setMaxValue(1.0f);
    s->SetValueWithoutNotify(0.0f);
    return;
  }
  s->setMinValue(0.0f);
  s->setMaxValue(total);
  s->SetValueWithoutNotify(total - buff.BuffTimeRemaining(now));
}

}  // namespace tessera
