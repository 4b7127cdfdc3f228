#pragma once

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace tessera {

// The background of a window or a group of widgets. Its object's active flag is what opens
// and closes it.
class Panel : public Component {
 public:
  Color color = Color::white();
  bool isOpen() const;
};

}  // namespace tessera
