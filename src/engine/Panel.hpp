#pragma once

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace tessera {

// The background of a window or a group of widgets. Its object's active flag is what opens
// and closes it.
class Panel : public Component {
 public:
  Color color = Color::white();
  // An outline drawn inside the rectangle (width 0: none) and rounded corners, in pixels at
  // interface scale 1.
  Color borderColor = Color::clear();
  float borderWidth = 0.0f;
  float rounding = 0.0f;
  bool isOpen() const;
};

}  // namespace tessera
