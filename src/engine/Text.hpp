#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace tessera {

// A line or block of interface text.
class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  std::int32_t fontSize = 14;
  bool centred = false;  // in its rectangle, both ways (button labels)
};

}  // namespace tessera
