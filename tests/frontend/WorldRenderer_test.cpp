/*
 * Turns a table of sprite draws into screen rectangles through PlaceSprite, all with one fixed
 * camera, and compares each with literal numbers. Two draws with unusable numbers then have to
 * give no rectangle at all.
 */
#include "frontend/WorldRenderer.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessera {
namespace {

// Placement is pure arithmetic; the drawing itself is checked by the window tests.
TEST(WorldRenderer, PlacesSpritesByPivotScaleAndFlip) {
  // The camera position lands on the viewport centre (160, 120), zoom 2 makes one cell 32 pixels,
  // and screen y grows downward. A draw at (5.5, 5.5) has its pivot at 160 + 16 = 176 and 120 - 16
  // = 104; taking off half of 32 gives the corner (160, 88).
  Camera2D camera;
  camera.setViewport(320, 240);
  camera.setZoom(2);
  camera.position = {5.0f, 5.0f};
  AtlasFrame cellSized{0, 0, 16, 16, {0.5f, 0.5f}};
  // Pivot y counts from the bottom of the frame: 0.25 of 64 screen pixels leaves 48 above the
  // pivot, so the top is 120 - 48 = 72.
  AtlasFrame large{0, 0, 32, 32, {0.5f, 0.25f}};
  float nan = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* name;
    AtlasFrame frame;
    SpriteDraw draw;
    ScreenRect want;
  } cases[] = {
      {"centred on its cell", cellSized, {"s", {5.5f, 5.5f, 0.0f}}, {160, 88, 32, 32, false, false, 16, 16}},
      {"stands on its cell", large, {"s", {5.5f, 5.0f, 0.0f}}, {144, 72, 64, 64, false, false, 32, 48}},
      {"mini boss doubles", cellSized, {"s", {5.0f, 5.0f, 0.0f}, 0, 0, false, false, Color::white(), {}, {2.0f, 2.0f}},
       {128, 88, 64, 64, false, false, 32, 32}},
      {"negative scale mirrors", cellSized,
       {"s", {5.0f, 5.0f, 0.0f}, 0, 0, false, false, Color::white(), {}, {-1.0f, 1.0f}},
       {144, 104, 32, 32, true, false, 16, 16}},
      {"flip and negative scale cancel", cellSized,
       {"s", {5.0f, 5.0f, 0.0f}, 0, 0, true, false, Color::white(), {}, {-1.0f, 1.0f}},
       {144, 104, 32, 32, false, false, 16, 16}},
  };
  for (const Case& c : cases) {
    auto got = WorldRenderer::PlaceSprite(c.frame, c.draw, camera);
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(*got, c.want) << c.name << ": " << got->x << "," << got->y << " " << got->width << "x" << got->height;
  }

  SpriteDraw broken{"s", {nan, 0.0f, 0.0f}};
  EXPECT_FALSE(WorldRenderer::PlaceSprite(cellSized, broken, camera).has_value());
  SpriteDraw huge{"s", {0.0f, 0.0f, 0.0f}, 0, 0, false, false, Color::white(), {}, {1e30f, 1.0f}};
  EXPECT_FALSE(WorldRenderer::PlaceSprite(cellSized, huge, camera).has_value());
}

}  // namespace
}  // namespace tessera
