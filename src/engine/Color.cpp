#include "engine/Color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Color32.hpp"

namespace tessera {
namespace {
std::uint8_t toByte(float channel) {
  // Clamp first so out-of-range floats never wrap; round like the engine's conversion.
  float c = std::clamp(channel, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color32 Color::toColor32() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

Color Color::Lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace tessera
