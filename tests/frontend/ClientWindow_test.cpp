// The window client against a stand-in game server in this process: sign in, enter the world,
// take a screenshot and find the world, the local player and a monster in its pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/TileMap.hpp"
#include "frontend/ClientView.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/Screenshot.hpp"
#include "frontend/WorldRenderer.hpp"
#include "player/ColorPalettes.hpp"
#include "integration/LoopbackWorld.hpp"
#include "player/HudCanvas.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/UIPopupNew.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kMap = std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "maps" / "world.tmj";
constexpr Vector2 kStart{17.5f, 44.5f};    // the bundled map's start point, on the village road
constexpr Vector2 kMonster{20.5f, 44.5f};  // three cells east
constexpr Cell kOpenGround{14, 41};        // floor only, away from every sprite and label

class WindowClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    if (enabled == nullptr || std::string(enabled) != "1") {
      GTEST_SKIP() << "window tests run in the frontend_window_* CTest entries";
    }
    const char* display = std::getenv("DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (display == nullptr || *display == '\0')) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    world_ = std::make_unique<LoopbackWorld>(LoopbackWorld::Wire::Memory, false,
                                             LoopbackPlaces{kStart, kMonster});
    ClientOptions o;
    o.port = world_->port;
    o.account = "hero";
    o.mapFile = kMap;
    o.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
    client_ = std::make_unique<ClientApp>(o);
    FrontendOptions options;
    options.window.width = 320;
    options.window.height = 240;
    options.window.softwareRenderer = true;
    options.window.vsync = false;
    options.window.keepSignalHandlers = true;
    options.fixedDeltaSeconds = 1.0 / 60.0;
    app_ = std::make_unique<FrontendApp>(client_->game().log());
    std::string error;
    if (!app_->Open(options, &error)) GTEST_SKIP() << "no video: " << error;
  }

  void TearDown() override {
    app_.reset();
    client_.reset();
    world_.reset();
  }

  // The fraction of the sprite's opaque art pixels found on screen as drawn.
  // A tint multiplies each channel (the renderer's colour modulation), give or take rounding.
  double MatchedFraction(const PixelImage& shot, const std::string& sprite, Vector2 at, Color32 tint = {255, 255, 255, 255}) {
    const SpriteAtlas& atlas = app_->world().atlas();
    auto frame = atlas.find(sprite);
    EXPECT_TRUE(frame.has_value()) << sprite;
    if (!frame) return 0.0;
    SpriteDraw draw;
    draw.sprite = sprite;
    draw.position = {at.x, at.y, 0.0f};
    auto rect = WorldRenderer::PlaceSprite(*frame, draw, app_->camera());
    if (!rect) return 0.0;
    PixelImage art = atlas.frameImage(sprite);
    int k = rect->width / frame->width;
    int total = 0, matched = 0;
    for (int v = 0; v < art.height(); ++v) {
      for (int u = 0; u < art.width(); ++u) {
        Color32 want = art.at(u, v);
        if (want.a != 255) continue;
        int x = rect->x + u * k + k / 2, y = rect->y + v * k + k / 2;
        if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
        ++total;
        Color32 got = shot.at(x, y);
        auto close = [](int a, int w, int t) { return std::abs(a - w * t / 255) <= (t == 255 ? 0 : 3); };
        matched += close(got.r, want.r, tint.r) && close(got.g, want.g, tint.g) && close(got.b, want.b, tint.b) ? 1 : 0;
      }
    }
    return total == 0 ? 0.0 : static_cast<double>(matched) / total;
  }

  std::unique_ptr<LoopbackWorld> world_;
  std::unique_ptr<ClientApp> client_;
  std::unique_ptr<FrontendApp> app_;
};

TEST_F(WindowClientTest, AfterEnteringTheWorldTheScreenShowsTheWorldThePlayerAndAMonster) {
  ASSERT_TRUE(client_->Connect());
  app_->ShowGame(&client_->game());
  // The world is what this test reads: the interface over it stays away.
  client_->services().hud().gameObject().SetActive(false);
  ClientView view(*client_);
  const std::filesystem::path path =
      std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / ("client_world_" + app_->window().videoDriver() + ".png");
  std::filesystem::remove(path);
  int framesInWorld = 0;
  app_->Run([&](FrameContext& frame) {
    world_->Tick(frame.deltaSeconds);
    view.Frame(frame);
    if (client_->inWorld()) ++framesInWorld;
    // A new character is greeted by the one-time notice; the player closes it first.
    if (framesInWorld == 5) {
      for (UIPopupNew* notice : client_->game().scene().FindObjectsOfType<UIPopupNew>()) {
        if (notice->panel) notice->panel->SetActive(false);
      }
    }
    if (framesInWorld == 10) {
      frame.app.RequestScreenshot(path);
      frame.app.RequestQuit();
    }
    if (frame.frame > 600) frame.app.RequestQuit();  // never hang on a client that cannot enter
  });
  ASSERT_TRUE(client_->inWorld()) << client_->lastError();
  const PixelImage& shot = app_->lastScreenshot();
  ASSERT_FALSE(shot.empty()) << app_->lastScreenshotError();
  EXPECT_TRUE(std::filesystem::exists(path)) << "the screenshot is kept as a test artefact";

  // The view follows the local player.
  EXPECT_NEAR(app_->camera().position.x, kStart.x, 0.05f);
  EXPECT_NEAR(app_->camera().position.y, kStart.y, 0.05f);
  // The player is drawn in layers; its armour shows in colour 2 of the basic palette.
  const Color32 armour = ColorPalettes::paletteColor1()[0];
  EXPECT_GT(MatchedFraction(shot, "Characters/Armor_Down", kStart, armour), 0.9) << "the local player";
  EXPECT_GT(MatchedFraction(shot, "Monsters/Slime", kMonster), 0.9) << "the monster";
  EXPECT_LT(MatchedFraction(shot, "Monsters/Slime", kStart), 0.5) << "a check that tells sprites apart";

  // The world: an open cell shows its floor tile from the map, pixel for pixel.
  std::string floorSprite;
  for (TileMap* map : client_->game().scene().FindObjectsOfType<TileMap>()) {
    if (const Tile* t = map->GetTile(kOpenGround)) floorSprite = t->sprite;
  }
  ASSERT_FALSE(floorSprite.empty());
  PixelImage tile = app_->world().atlas().frameImage(floorSprite);
  Vector2 corner = app_->camera().WorldToScreen({static_cast<float>(kOpenGround.x), static_cast<float>(kOpenGround.y + 1)});
  const int k = static_cast<int>(app_->camera().pixelsPerUnit()) / 16;
  ASSERT_GE(k, 1);
  int same = 0;
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      same += shot.at(static_cast<int>(corner.x) + u * k, static_cast<int>(corner.y) + v * k) == tile.at(u, v) ? 1 : 0;
    }
  }
  EXPECT_EQ(same, 256) << floorSprite;
  EXPECT_GE(app_->world().lastStats().bars, 2) << "health bars of the player and the monster";
  EXPECT_GE(app_->world().lastStats().texts, 2) << "name labels";

  // The file holds what was on screen.
  PixelImage saved = Screenshot::LoadPng(path);
  EXPECT_EQ(saved.width(), shot.width());
}

}  // namespace
}  // namespace tessera::test
