/*
 * Holds the fixed colour tables and converts between palette indices, colours and slider
 * positions. PaletteFor picks the table, and the other functions work on the span it returns, each
 * with its own answer for an empty palette or an index out of range.
 */
#include "player/ColorPalettes.hpp"

#include <array>

namespace tessera {

namespace {

constexpr std::array<Color32, 8> kBasic{{{200, 60, 50, 255},
                                         {60, 110, 200, 255},
                                         {70, 160, 80, 255},
                                         {220, 190, 70, 255},
                                         {140, 80, 170, 255},
                                         {90, 90, 96, 255},
                                         {230, 230, 225, 255},
                                         {150, 100, 60, 255}}};

// The first eight entries equal kBasic in the same order, so an index from 0 to 7 keeps its colour
// when the grade changes. Reordering either table changes what existing indices show.
constexpr std::array<Color32, 16> kExtended{{{200, 60, 50, 255},   {60, 110, 200, 255},  {70, 160, 80, 255},
                                             {220, 190, 70, 255},  {140, 80, 170, 255},  {90, 90, 96, 255},
                                             {230, 230, 225, 255}, {150, 100, 60, 255},  {240, 120, 170, 255},
                                             {60, 190, 190, 255},  {250, 140, 40, 255},  {30, 40, 70, 255},
                                             {170, 220, 90, 255},  {110, 30, 40, 255},   {200, 170, 240, 255},
                                             {255, 215, 0, 255}}};

constexpr std::array<Color32, 6> kSkin{{{255, 220, 185, 255},
                                        {240, 195, 150, 255},
                                        {215, 160, 115, 255},
                                        {175, 120, 80, 255},
                                        {130, 85, 55, 255},
                                        {90, 60, 40, 255}}};

}  // namespace

std::span<const Color32> ColorPalettes::paletteColor1() { return kBasic; }
std::span<const Color32> ColorPalettes::paletteColor2() { return kExtended; }
std::span<const Color32> ColorPalettes::paletteColorSkin() { return kSkin; }

std::span<const Color32> ColorPalettes::PaletteFor(std::uint8_t which, std::uint8_t grade) {
  if (which == 3) return paletteColorSkin();
  if (which == 1 || which == 2) return grade == 0 ? paletteColor1() : paletteColor2();
  // An unknown selector gets an empty palette, which makes Accepts refuse every index. Grade has
  // no effect on skin.
  return {};
}

bool ColorPalettes::Accepts(std::uint8_t which, std::uint8_t grade, std::uint8_t index) {
  // For selector 1, index 8 is refused at grade 0, which has 8 colours, and accepted at grade 1,
  // which has 16.
  return index < PaletteFor(which, grade).size();
}

Color32 ColorPalettes::ColorAt(std::span<const Color32> palette, std::uint8_t index) {
  if (palette.empty()) return {255, 255, 255, 255};
  return index < palette.size() ? palette[index] : palette[0];
}

std::uint8_t ColorPalettes::IndexForSlider(std::span<const Color32> palette, std::int32_t value) {
  if (palette.empty()) return 0;
  // Dividing by one more than the maximum keeps the top slider value on the last index. With a
  // span of 100 and 8 colours, 99 gives 792 / 100 = 7, and 50 gives 4.
  const std::int64_t span = kSliderMax + 1;
  const std::int64_t v = value < 0 ? 0 : value > kSliderMax ? kSliderMax : value;
  return static_cast<std::uint8_t>(v * static_cast<std::int64_t>(palette.size()) / span);
}

std::int32_t ColorPalettes::SliderForIndex(std::span<const Color32> palette, std::uint8_t index) {
  if (palette.empty()) return 0;
  const std::int64_t n = static_cast<std::int64_t>(palette.size());
  // An index out of range falls back to 0, matching ColorAt.
  const std::int64_t i = index < n ? index : 0;
  const std::int64_t span = kSliderMax + 1;
  // The first value of the stretch is ceil(i * span / n); its last is ceil((i + 1) * span / n) - 1.
  const std::int64_t first = (i * span + n - 1) / n, last = ((i + 1) * span + n - 1) / n - 1;
  // The middle of the stretch maps back to the same index. With a span of 100, 8 colours and index
  // 4, the stretch is 50 to 62 and the result 56, which IndexForSlider turns into 4 again.
  return static_cast<std::int32_t>((first + last) / 2);
}

}  // namespace tessera
