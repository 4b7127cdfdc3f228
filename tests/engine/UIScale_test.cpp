/*
 * Plain rectangles go through the scaling functions, with no game or scene needed. ScaleRoot
 * places a grown window on the screen, FitScale limits the factor it may grow by, and ScaleChild
 * carries a child along into the grown window.
 */
#include "engine/UIScale.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tessera {
namespace {

TEST(UIScale, AWindowGrowsAroundThePlaceItHoldsOnTheScreen) {
  const Vector2 screen{1000, 800};
  struct Case {
    const char* name;
    Rect layout;
    float scale;
    Rect drawn;
  };
  // Position is kept as a share of the free room. Centred: 450 of 1000 - 100 is half, so x becomes
  // half of 1000 - 150, which is 425. Axes are separate: the last case grows around its centre in
  // x but stays at the bottom in y.
  const Case cases[] = {
      {"scale 1 changes nothing", {10, 20, 100, 50}, 1.0f, {10, 20, 100, 50}},
      {"lower-left corner stays there", {0, 0, 100, 50}, 2.0f, {0, 0, 200, 100}},
      {"upper-right corner stays there", {900, 750, 100, 50}, 2.0f, {800, 700, 200, 100}},
      {"centred stays centred", {450, 375, 100, 50}, 1.5f, {425, 362.5f, 150, 75}},
      {"wider than the screen: does not grow", {-100, 0, 1200, 100}, 2.0f, {-100, 0, 1200, 100}},
      {"over an edge: grows around its own centre", {-50, 0, 200, 100}, 2.0f, {-150, 0, 400, 200}},
  };
  for (const Case& c : cases) {
    const Rect got = UIScale::ScaleRoot(c.layout, screen, c.scale);
    EXPECT_NEAR(got.x, c.drawn.x, 0.01f) << c.name;
    EXPECT_NEAR(got.y, c.drawn.y, 0.01f) << c.name;
    EXPECT_NEAR(got.width, c.drawn.width, 0.01f) << c.name;
    EXPECT_NEAR(got.height, c.drawn.height, 0.01f) << c.name;
  }
  // A window never grows past the screen, and never shrinks below its layout.
  EXPECT_FLOAT_EQ(UIScale::FitScale({0, 0, 100, 500}, {1000, 800}, 2.0f), 1.6f);
  // 1000 / 1200 would shrink the window, so the factor stops at 1.
  EXPECT_FLOAT_EQ(UIScale::FitScale({0, 0, 1200, 100}, {1000, 800}, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(UIScale::FitScale({0, 0, 100, 100}, {1000, 800}, 0.75f), 0.75f);
  // A child keeps its place inside the grown window.
  const Rect child = UIScale::ScaleChild({910, 760, 20, 10}, {900, 750, 100, 50}, {800, 700, 200, 100}, 2.0f);
  // The offset (10, 10) inside the window doubles to (20, 20) and is added to the new corner (800,
  // 700).
  EXPECT_EQ(child, (Rect{820, 720, 40, 20}));
}

TEST(UIScale, SettingsAreClampedAndNotANumberIsIgnored) {
  UIScale s;
  s.setInterfaceScale(5.0f);
  EXPECT_EQ(s.interfaceScale(), UIScale::kMax);
  s.setInterfaceScale(0.1f);
  EXPECT_EQ(s.interfaceScale(), UIScale::kMin);
  s.setTextScale(1.25f);
  s.setTextScale(std::nanf(""));
  EXPECT_EQ(s.textScale(), 1.25f);
  // 0.75 is the minimum the interface scale was clamped to above, and the text scale multiplies on
  // top: 15 pixels.
  EXPECT_FLOAT_EQ(s.FontPixels(16.0f), 16.0f * 0.75f * 1.25f);
}

}  // namespace
}  // namespace tessera
