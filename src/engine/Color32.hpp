#pragma once

#include <cstdint>

#include "engine/Color.hpp"

namespace tessera {

// A colour with byte channels, as stored in palettes and sent on the wire.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;
};

}  // namespace tessera
