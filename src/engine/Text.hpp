#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace tessera {

// Where a text sits in its box.
enum class TextAlign : std::uint8_t { UpperLeft, MiddleLeft, MiddleCenter };

// A line or block of interface text. It is always drawn as the characters it holds: nothing in
// it is read as markup, so a text from the network cannot restyle or hide anything.
class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  std::int32_t fontSize = 14;
  TextAlign align = TextAlign::UpperLeft;
};

}  // namespace tessera
