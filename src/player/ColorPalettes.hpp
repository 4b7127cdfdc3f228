#pragma once

#include <cstdint>
#include <span>

#include "engine/Color32.hpp"

namespace tessera {

// The three colour palettes players choose from, shared by the client (which draws them) and
// the server (which accepts only an index inside them). Colour 1 tints the head wear, colour 2
// the armour and feet, colour 3 is the skin.
class ColorPalettes {
 public:
  // The basic palette, for colours 1 and 2 of players without a name-colour grade.
  static std::span<const Color32> paletteColor1();
  // The extended palette, for colours 1 and 2 of players with a grade.
  static std::span<const Color32> paletteColor2();
  static std::span<const Color32> paletteColorSkin();

  // The palette colour `which` (1, 2 or 3) of a player of that grade draws from.
  static std::span<const Color32> PaletteFor(std::uint8_t which, std::uint8_t grade);
  // Whether `index` names a colour of that palette; `which` outside 1..3 names none.
  static bool Accepts(std::uint8_t which, std::uint8_t grade, std::uint8_t index);
  // The colour drawn for an index: an index past the palette draws its first colour.
  static Color32 ColorAt(std::span<const Color32> palette, std::uint8_t index);

  // The preview sliders run from 0 to kSliderMax along a palette: equal stretches of the
  // slider choose its colours in order, so every value names exactly one colour of the palette
  // the server then stores, and every client draws it.
  static constexpr std::int32_t kSliderMax = 360;
  static std::uint8_t IndexForSlider(std::span<const Color32> palette, std::int32_t value);
  // The middle of the stretch that chooses `index`.
  static std::int32_t SliderForIndex(std::span<const Color32> palette, std::uint8_t index);
};

}  // namespace tessera
