/*
 * Puts a camera, its follower and its pixel density on one object in a real game and checks how
 * the follower eases, jumps, snaps and shakes, and how the density sets the visible size. Most
 * tests call Follow or Apply directly with chosen numbers. The shake and the zoom button need game
 * frames, because their progress and their Start run there.
 */
#include "player/CameraMMO2D.hpp"

#include <gtest/gtest.h>

#include "engine/Camera.hpp"
#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "player/PixelDensityCamera.hpp"
#include "player/UIZoom.hpp"

namespace tessera {
namespace {

class CameraRig : public ::testing::Test {
 protected:
  // The scope is declared after game, so it is entered once the game exists and left before the
  // game is destroyed. The components are joined by Ref here, as nothing else in the rig connects
  // them.
  CameraRig() : scope(game) {
    GameObject& camObject = game.scene().CreateObject("Main Camera");
    cam = &camObject.AddComponent<Camera>();
    follow = &camObject.AddComponent<CameraMMO2D>();
    density = &camObject.AddComponent<PixelDensityCamera>();
    density->cameraCheck = Ref<Camera>(cam);
    follow->pixelDensity = Ref<PixelDensityCamera>(density);
    hero = &game.scene().CreateObject("hero");
  }
  Game game;
  Game::Scope scope;
  Camera* cam = nullptr;
  CameraMMO2D* follow = nullptr;
  PixelDensityCamera* density = nullptr;
  GameObject* hero = nullptr;
};

TEST_F(CameraRig, FollowEasesAndSnapsToWholePixelsWithHalvesToEven) {
  follow->target = Ref<GameObject>(hero);
  cam->transform().setPosition(Vector3(0, 0, -10));
  hero->transform().setPosition(Vector3(1.0f, 0.3f, 0));
  density->pixelsToUnits = 16.0f;
  follow->Follow(0.1f);  // half the way: (0.5, 0.15)
  Vector3 p = cam->transform().position();
  // 0.5 * 16 is exactly 8 pixels, so snapping leaves x where easing put it; the rounding shows in
  // y.
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  EXPECT_FLOAT_EQ(p.y, 2.0f / 16.0f) << "0.15 * 16 = 2.4 -> 2 pixels";
  EXPECT_EQ(p.z, -10.0f) << "depth stays";

  // 2.5 pixels lands on 2, 3.5 on 4.
  follow->damp = 1000.0f;
  // With so large a damp the step covers the whole way, so the values to be snapped are 2.5 and
  // 3.5 pixels exactly. Rounding halves up would give 3 and 4; the 2 in x tells the two rules
  // apart.
  hero->transform().setPosition(Vector3(2.5f / 16.0f, 3.5f / 16.0f, 0));
  follow->Follow(1.0f);
  p = cam->transform().position();
  EXPECT_FLOAT_EQ(p.x, 2.0f / 16.0f);
  EXPECT_FLOAT_EQ(p.y, 4.0f / 16.0f);

  follow->snapToGrid = false;
  // 0.013 is no multiple of 1/16, so an exact match proves that nothing was snapped.
  hero->transform().setPosition(Vector3(0.013f, 0, 0));
  follow->Follow(1.0f);
  EXPECT_FLOAT_EQ(cam->transform().position().x, 0.013f);
}

// A respawn or a portal puts the player far away at once; the camera is there at once too,
// rather than sliding over the map for a second.
TEST_F(CameraRig, AFarJumpOfTheTargetIsFollowedAtOnce) {
  follow->target = Ref<GameObject>(hero);
  follow->snapToGrid = false;
  cam->transform().setPosition(Vector3(0, 0, -10));
  // One unit short of the jump distance, so the camera must ease: after 0.1 s it still has to be
  // more than half a unit behind.
  hero->transform().setPosition(Vector3(follow->jumpDistance - 1.0f, 0, 0));
  follow->Follow(0.1f);
  EXPECT_LT(cam->transform().position().x, follow->jumpDistance - 1.5f) << "a walk's distance is eased";
  hero->transform().setPosition(Vector3(40.0f, -30.0f, 0));
  follow->Follow(0.1f);
  EXPECT_FLOAT_EQ(cam->transform().position().x, 40.0f);
  EXPECT_FLOAT_EQ(cam->transform().position().y, -30.0f);
}

// StartCheck sets the first offset itself, before a frame has run. Each frame of 0.05 s then moves
// on one step, so the third frame ends the shake at zero. The 1e-6 allows for float rounding at
// the ends of the range.
TEST_F(CameraRig, AShakeIsThreeSmallOffsetsThenRest) {
  follow->StartCheck(2.0f);
  for (int step = 0; step < 3; ++step) {
    EXPECT_GE(follow->offset.x, 0.02f - 1e-6f);
    EXPECT_LE(follow->offset.x, 0.08f + 1e-6f);
    EXPECT_GE(follow->offset.y, 0.02f - 1e-6f);
    game.Frame(0.05);
  }
  EXPECT_EQ(follow->offset, Vector2::zero());
}

TEST_F(CameraRig, PixelDensitySetsTheOrthographicSize) {
  cam->pixelWidth = 2400;
  cam->pixelHeight = 1080;
  density->pixelsToUnits = 80;
  density->Apply();
  // 1920 / (2400 / 1080) is 864, and 864 / 80 gives a size of 10.8.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 1920.0f / (2400.0f / 1080.0f) / 80.0f);
  // The height is the divisor of the aspect ratio, so Apply must leave the size at 10.8 instead of
  // dividing by zero.
  cam->pixelHeight = 0;  // a window being resized
  density->Apply();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 1920.0f / (2400.0f / 1080.0f) / 80.0f);
}

// Levels 0 to 5 stand for 75 to 100 pixels per unit in steps of 5. From level 2, at 85, the third
// press reaches 100 and the fourth wraps to 75; the sixth is back at 85. A seventh press shows
// that the new level 3 is stored.
TEST_F(CameraRig, ZoomWrapsAfterSixPressesAndIsRemembered) {
  GameObject& button = game.scene().CreateObject("zoom");
  auto& zoom = button.AddComponent<UIZoom>();
  zoom.pixelDensity = Ref<PixelDensityCamera>(density);
  game.preferences().SetInt("ZoomGUI", 2);
  game.Frame(0.016);  // Start reads the stored level
  EXPECT_EQ(zoom.zoomLvl, 2);
  EXPECT_FLOAT_EQ(density->pixelsToUnits, 85.0f);
  const float units[] = {90, 95, 100, 75, 80, 85};
  for (float expected : units) {
    zoom.Press();
    EXPECT_FLOAT_EQ(density->pixelsToUnits, expected);
  }
  EXPECT_EQ(zoom.zoomLvl, 2);
  zoom.Press();
  EXPECT_EQ(game.preferences().GetInt("ZoomGUI", -1), 3);

  GameObject& again = game.scene().CreateObject("zoom after restart");
  auto& later = again.AddComponent<UIZoom>();
  later.pixelDensity = Ref<PixelDensityCamera>(density);
  game.Frame(0.016);
  EXPECT_EQ(later.zoomLvl, 3);

  // 42 lies outside 0 to 5 and falls back to level 0. No pixelDensity is set on this button, so
  // Start has to manage without one.
  game.preferences().SetInt("ZoomGUI", 42);  // an edited file
  GameObject& odd = game.scene().CreateObject("zoom with a bad value");
  auto& bad = odd.AddComponent<UIZoom>();
  game.Frame(0.016);
  EXPECT_EQ(bad.zoomLvl, 0);
}

}  // namespace
}  // namespace tessera
