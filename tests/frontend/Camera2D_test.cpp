/*
 * The camera maps world units, with y up, to screen pixels, with y down, around the centre of the
 * viewport. Its scale is 16 pixels per unit times whole factors for zoom and density, and the fit
 * functions choose the zoom from a wanted height. Follow moves the position towards a target and
 * then, if snapping is on, rounds it to whole screen pixels.
 */
#include "frontend/Camera2D.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessera {
namespace {

Camera2D camera(int w, int h, int zoom, float density = 1.0f) {
  Camera2D c;
  c.setViewport(w, h);
  c.setPixelDensity(density);
  c.setZoom(zoom);
  return c;
}

TEST(Camera2D, WorldAndScreenRoundTripWithYUp) {
  Camera2D c = camera(320, 240, 2);
  c.position = {5.0f, 4.0f};
  EXPECT_EQ(c.WorldToScreen({5.0f, 4.0f}), (Vector2{160.0f, 120.0f}));
  // One unit up lowers the screen y: 120 - 32 = 88.
  EXPECT_EQ(c.WorldToScreen({6.0f, 5.0f}), (Vector2{192.0f, 88.0f})) << "one unit is 32 pixels at zoom 2";
  for (Vector2 p : {Vector2{0.0f, 0.0f}, Vector2{-3.25f, 7.5f}, Vector2{100.0f, -42.0f}}) {
    Vector2 back = c.ScreenToWorld(c.WorldToScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
  }
  // 320 / 32 = 10 units wide and 240 / 32 = 7.5 tall, centred on (5, 4).
  WorldRect view = c.visibleWorld();
  EXPECT_FLOAT_EQ(view.left, 0.0f);
  EXPECT_FLOAT_EQ(view.right, 10.0f);
  EXPECT_FLOAT_EQ(view.top, 7.75f);
  EXPECT_FLOAT_EQ(view.bottom, 0.25f);
}

TEST(Camera2D, ScaleIsAWholeFactorOfTheArt) {
  struct Case {
    int zoom;
    float density;
    float ppu;
  } cases[] = {{1, 1.0f, 16}, {3, 1.0f, 48}, {2, 2.0f, 64}, {2, 1.4f, 32}, {2, 1.6f, 64},
               {0, 1.0f, 16}, {99, 1.0f, 128}, {1, std::numeric_limits<float>::quiet_NaN(), 16}};
  // Density is rounded before it is multiplied: 1.4 becomes 1, so zoom 2 gives 32, whereas
  // rounding 2 * 1.4 would give 48. Zoom is clamped, 0 to 1 and 99 to 8, and a NaN density counts
  // as 1.
  for (const Case& k : cases) {
    Camera2D c = camera(100, 100, k.zoom, k.density);
    EXPECT_EQ(c.pixelsPerUnit(), k.ppu) << "zoom " << k.zoom << " density " << k.density;
  }
}

TEST(Camera2D, FitShowsAtLeastTheAskedHeight) {
  Camera2D c = camera(1280, 720, 1);
  c.FitUnitsTall(15.0f);  // 720 / (15 * 16) = 3
  EXPECT_EQ(c.zoom(), 3);
  c.FitUnitsTall(100.0f);
  EXPECT_EQ(c.zoom(), 1) << "never below the smallest zoom";
  c.FitUnitsTall(0.0f);
  EXPECT_EQ(c.zoom(), 1) << "nonsense leaves the zoom alone";

  // 1920x1080 at 75 pixels per unit: size 1080 / 75 = 14.4, 1080 / (28.8 * 16) = 2.34 -> 2.
  Camera2D hd = camera(1920, 1080, 1);
  // The size is half the visible height. Zoom 3 would show only 1080 / 48 = 22.5 units of the 28.8
  // asked for, so the quotient is rounded down.
  hd.FitOrthographicSize(1920.0f / (1920.0f / 1080.0f) / 75.0f);
  EXPECT_EQ(hd.zoom(), 2);
  hd.FitOrthographicSize(std::numeric_limits<float>::infinity());
  EXPECT_EQ(hd.zoom(), 2);
}

TEST(Camera2D, FollowDampsThenSnapsToWholePixels) {
  Camera2D c = camera(320, 240, 1);
  c.Follow({10.0f, 0.0f}, 0.1f);  // halfway at damp 5
  EXPECT_FLOAT_EQ(c.position.x, 5.0f);
  // Without the clamp the fraction would be 5 and carry the camera past the target to 30.
  c.Follow({10.0f, 0.0f}, 1.0f);  // the fraction clamps to 1
  EXPECT_FLOAT_EQ(c.position.x, 10.0f);

  // At 16 pixels per unit: 0.53125 * 16 = 8.5 rounds to even 8; 0.59375 * 16 = 9.5 rounds to 10.
  c.position = {};
  c.Follow({0.53125f, 0.59375f}, 1.0f);
  // Back in units, 8 / 16 = 0.5 and 10 / 16 = 0.625.
  EXPECT_FLOAT_EQ(c.position.x, 0.5f);
  EXPECT_FLOAT_EQ(c.position.y, 0.625f);

  c.snapToGrid = false;
  c.position = {};
  c.Follow({0.53125f, 0.0f}, 1.0f);
  EXPECT_FLOAT_EQ(c.position.x, 0.53125f);
}

TEST(Camera2D, FollowAddsTheOffsetAndIgnoresBrokenTargets) {
  Camera2D c = camera(320, 240, 1);
  c.offset = {0.25f, -0.25f};
  c.Follow({1.0f, 1.0f}, 1.0f);
  // Both results are whole sixteenths, so snapping does not alter them.
  EXPECT_EQ(c.position, (Vector2{1.25f, 0.75f}));
  float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad coordinate drops the whole call; otherwise y would move to -0.25.
  c.Follow({nan, 0.0f}, 1.0f);
  c.Follow({0.0f, 0.0f}, nan);
  EXPECT_EQ(c.position, (Vector2{1.25f, 0.75f}));
}

}  // namespace
}  // namespace tessera
