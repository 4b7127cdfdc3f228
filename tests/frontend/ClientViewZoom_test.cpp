// The zoom a player picks with the wheel (or + and -) outlives a change of the window's size and
// a restart of the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/Preferences.hpp"
#include "frontend/Camera2D.hpp"
#include "frontend/ClientView.hpp"
#include "ui/ClientApp.hpp"

namespace tessera::test {
namespace {

SDL_Event Wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}

TEST(ClientViewZoom, TheWheelsStepsAreKeptAcrossAResizeAndARestart) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("zoom_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ClientOptions options;
  options.preferencesFile = dir / "preferences.json";
  std::filesystem::remove(options.preferencesFile);
  int fitted = 0;
  {
    ClientApp client(options);
    ClientView view(client);
    Camera2D camera;
    camera.setViewport(960, 540);
    view.SyncCamera(camera);
    fitted = camera.zoom();
    view.HandleEvent(Wheel(1), false, camera);
    view.HandleEvent(Wheel(1), false, camera);
    EXPECT_EQ(camera.zoom(), fitted + 2);
    view.HandleEvent(Wheel(-1), false, camera);
    view.SyncCamera(camera);
    EXPECT_EQ(camera.zoom(), fitted + 1) << "the next frame keeps the wheel's zoom";
    camera.setViewport(1920, 1080);
    view.SyncCamera(camera);
    ClientApp fresh{ClientOptions{}};  // preferences in memory: the zoom the size alone gives
    ClientView freshView(fresh);
    Camera2D plain;
    plain.setViewport(1920, 1080);
    freshView.SyncCamera(plain);
    EXPECT_EQ(camera.zoom(), plain.zoom() + 1) << "a new size fits the zoom anew, one step in";
    camera.setViewport(960, 540);
    view.SyncCamera(camera);
    client.Tick(0.05);  // the frame writes what changed
  }
  ClientApp again(options);
  ClientView view(again);
  Camera2D camera;
  camera.setViewport(960, 540);
  view.SyncCamera(camera);
  EXPECT_EQ(camera.zoom(), fitted + 1) << "the next start begins where the player left it";
}

}  // namespace
}  // namespace tessera::test
