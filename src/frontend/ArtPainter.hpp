#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/PixelImage.hpp"

// The drawing tools and the shared palette of the generated art.
namespace tessera::ArtPainter {

using C = Color32;
constexpr C rgb(int r, int g, int b, int a = 255) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

inline constexpr C kOutline = rgb(24, 20, 37);
inline constexpr C kSkin = rgb(236, 188, 140);
inline constexpr C kEye = rgb(24, 20, 37);
inline constexpr C kWood = rgb(120, 78, 44);
inline constexpr C kWoodLight = rgb(156, 106, 62);
inline constexpr C kSteel = rgb(212, 216, 230);
inline constexpr C kSteelDark = rgb(140, 146, 164);
inline constexpr C kGold = rgb(232, 190, 64);
inline constexpr C kGoldDark = rgb(170, 124, 36);
inline constexpr C kGoldLight = rgb(252, 228, 120);

// Three tones of one material: lit, base, in shadow.
struct Tones {
  C light, mid, dark;
};

// A fixed integer hash: the "noise" of the art, identical on every machine.
std::uint32_t noise(int x, int y, int seed);
// Filled ellipse in half-pixel units (centre and radii doubled), lit from the top left.
void ellipse(PixelImage& img, int cx2, int cy2, int rx2, int ry2, Tones t);
void line(PixelImage& img, int x0, int y0, int x1, int y1, C c);
// Every transparent pixel next to a drawn one becomes the outline: one pass gives every sprite
// the same one-pixel dark edge, which keeps them readable on any floor.
void outline(PixelImage& img, C c = kOutline);
// Three tones around one colour, for materials given by a single colour (tiers, tints).
Tones tonesOf(C mid);

// Maps template characters to colours; '.' and unknown characters stay transparent.
class Palette {
 public:
  Palette() { colors_.fill(rgb(0, 0, 0, 0)); }
  Palette& with(char key, C c) {
    colors_[static_cast<unsigned char>(key) & 127] = c;
    return *this;
  }
  C operator[](char key) const { return colors_[static_cast<unsigned char>(key) & 127]; }

 private:
  std::array<C, 128> colors_{};
};

void paint(PixelImage& img, const std::vector<std::string_view>& rows, const Palette& pal, int ox = 0, int oy = 0);

}  // namespace tessera::ArtPainter
