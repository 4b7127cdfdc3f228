/*
 * Checks the colour maths for materials at three levels: one pixel, the parameters, and a whole
 * image. Parameters are a hue shift in degrees, a brightness factor and a hit blend from 0 to 100,
 * with defaults 0, 1 and 0 that change nothing. The pixel cases normalise their parameters before
 * applying them.
 */
#include "frontend/MaterialShader.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessera {
namespace {

// Brightness is capped for the colour as a whole, not per channel: {200, 100, 50} at 4 stops when
// 200 reaches 255, a factor of 1.275, giving 128 and 64. A pixel with zero alpha comes back
// untouched, even under a full hit blend.
TEST(MaterialShader, ShiftsHueAndBrightnessKeepingAlpha) {
  struct Case {
    const char* name;
    Color32 in;
    MaterialParams params;
    Color32 out;
  } cases[] = {
      {"neutral", {200, 100, 50, 255}, {}, {200, 100, 50, 255}},
      {"red to green", {255, 0, 0, 255}, {120.0f}, {0, 255, 0, 255}},
      {"red to blue backwards", {255, 0, 0, 128}, {-120.0f}, {0, 0, 255, 128}},
      {"whole turns wrap", {255, 0, 0, 255}, {720.0f + 120.0f}, {0, 255, 0, 255}},
      {"grey has no hue", {128, 128, 128, 255}, {90.0f}, {128, 128, 128, 255}},
      {"dark", {200, 100, 50, 255}, {0.0f, 0.5f}, {100, 50, 25, 255}},
      {"black", {200, 100, 50, 255}, {0.0f, 0.0f}, {0, 0, 0, 255}},
      {"brightness saturates", {200, 100, 50, 255}, {0.0f, 4.0f}, {255, 128, 64, 255}},
      {"hit blink", {10, 20, 30, 255}, {0.0f, 1.0f, 100.0f}, {255, 255, 255, 255}},
      {"transparent stays", {255, 0, 0, 0}, {120.0f, 2.0f, 100.0f}, {255, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Color32 got = MaterialShader::ApplyToPixel(c.in, c.params.normalized());
    EXPECT_EQ(got, c.out) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

// Values that are not finite fall back to the defaults; finite ones are rounded, then hue wraps
// (-25 becomes 335) while brightness and blend are clamped.
TEST(MaterialShader, NormalisesWhateverTheWireCarries) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  float inf = std::numeric_limits<float>::infinity();
  struct Case {
    MaterialParams in;
    MaterialParams out;
  } cases[] = {
      {{-25.0f, 1.0f, 0.0f}, {335.0f, 1.0f, 0.0f}},
      {{2147483520.0f, 1.0f, 0.0f}, {MaterialParams{2147483520.0f}.normalized().hsvShift, 1.0f, 0.0f}},
      {{nan, nan, nan}, {0.0f, 1.0f, 0.0f}},
      {{inf, inf, -inf}, {0.0f, 1.0f, 0.0f}},
      {{360.0f, -3.0f, 250.0f}, {0.0f, 0.0f, 100.0f}},
      {{12.4f, 1.004f, 0.4f}, {12.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    MaterialParams n = c.in.normalized();
    EXPECT_EQ(n, c.out) << n.hsvShift << " " << n.hsvBright << " " << n.hitEffectBlend;
    EXPECT_GE(n.hsvShift, 0.0f);
    // The upper bound is exclusive because a full turn is stored as 0.
    EXPECT_LT(n.hsvShift, 360.0f);
  }
  // neutral() is asked of raw values here: they round to 360, 1.00 and 0, and 360 wraps to 0.
  EXPECT_TRUE((MaterialParams{360.0f, 1.001f, 0.2f}).neutral());
}

TEST(MaterialShader, AppliesToEveryPixel) {
  PixelImage img(3, 2, {255, 0, 0, 255});
  img.set(1, 1, {0, 0, 0, 0});
  PixelImage out = MaterialShader::Apply(img, {120.0f});
  EXPECT_EQ(out.at(0, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(out.at(1, 1), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(MaterialShader::Apply(img, {}), img);
}

}  // namespace
}  // namespace tessera
