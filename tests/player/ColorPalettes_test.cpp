/*
 * Checks which colour choices the server accepts and what a lookup returns for an index outside a
 * palette. The limits come from the palettes' own sizes, so the cases move along when a palette
 * grows.
 */
#include "player/ColorPalettes.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(ColorPalettes, TheServerAcceptsOnlyIndexesInsideThePaletteOfTheGrade) {
  const auto basic = static_cast<std::uint8_t>(ColorPalettes::paletteColor1().size());
  const auto extended = static_cast<std::uint8_t>(ColorPalettes::paletteColor2().size());
  const auto skin = static_cast<std::uint8_t>(ColorPalettes::paletteColorSkin().size());
  // The index basic is used below as refused at grade 0 and accepted at grade 1, which works only
  // while the extended palette is the longer one.
  ASSERT_LT(basic, extended);
  struct Case {
    std::uint8_t which, grade, index;
    bool ok;
  } cases[] = {
      {1, 0, 0, true},        {1, 0, static_cast<std::uint8_t>(basic - 1), true}, {1, 0, basic, false},
      {2, 0, basic, false},   {1, 1, basic, true},  {2, 3, static_cast<std::uint8_t>(extended - 1), true},
      {2, 1, extended, false}, {3, 0, static_cast<std::uint8_t>(skin - 1), true}, {3, 2, skin, false},
      {0, 0, 0, false},       {4, 0, 0, false},     {1, 0, 255, false},
  };
  // For choices 1 and 2, grade 0 means the basic palette and a higher grade the extended one.
  // Choice 3 uses the skin palette whatever the grade, and 0 and 4 name no palette. The size
  // itself is the first index refused.
  for (const Case& c : cases) {
    EXPECT_EQ(ColorPalettes::Accepts(c.which, c.grade, c.index), c.ok)
        << int(c.which) << " grade " << int(c.grade) << " index " << int(c.index);
  }
  // An index past the palette never reads beyond it.
  EXPECT_EQ(ColorPalettes::ColorAt(ColorPalettes::paletteColor1(), 9), ColorPalettes::paletteColor1()[0]);
  // An empty palette has no first entry to fall back on, so the answer is opaque white.
  EXPECT_EQ(ColorPalettes::ColorAt({}, 0), (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace tessera
