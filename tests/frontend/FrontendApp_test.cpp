/*
 * Runs the real window client frame by frame, feeds it SDL events and compares the resulting
 * pixels, statistics and widget state with expected values. Tests that need a scene build it in
 * the fixture's Game, hand it over with ShowGame and advance it through RunFrame, whose update
 * callback has to call game_.Frame itself. A screenshot is requested before the frame that takes
 * it and read back through lastScreenshot(). Widget layout and Input count y from the bottom,
 * while SDL events and screenshots count it from the top, so the helpers convert between the two.
 */
#include "frontend/FrontendApp.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <SDL.h>
#include <imgui.h>

#include <cstdlib>

#include "engine/Game.hpp"
#include "engine/Button.hpp"
#include "engine/Canvas.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Slider.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "engine/TileMap.hpp"
#include "frontend/IconArt.hpp"
#include "frontend/ImGuiLayer.hpp"
#include "frontend/MaterialShader.hpp"
#include "frontend/SceneDrawCollector.hpp"
#include "frontend/Screenshot.hpp"
#include "frontend/WidgetRenderer.hpp"
#include "frontend/WorldRenderer.hpp"

namespace tessera {
namespace {

// Window tests start a video driver; CTest runs them in entries of their own (offscreen and
// under Xvfb, without leak checks for the driver's libraries), and they skip elsewhere.
class WindowTest : public ::testing::Test {
 protected:
  // The skips here keep the test body from running, so a test that does run can rely on app_ being
  // open. Without TESSERA_WINDOW_TESTS=1 nothing touches a video driver at all.
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    if (enabled == nullptr || std::string(enabled) != "1") {
      GTEST_SKIP() << "window tests run in the frontend_window_* CTest entries";
    }
    const char* display = std::getenv("DISPLAY");
    // The offscreen driver is chosen just where neither a driver nor a display is given; a driver
    // named by the caller stays in force.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (display == nullptr || *display == '\0')) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    FrontendOptions options;
    options.window.width = 320;
    options.window.height = 240;
    options.window.softwareRenderer = true;  // pinned: GL output differs in its pixels
    options.window.vsync = false;
    options.window.keepSignalHandlers = true;
    // A fixed step makes each frame advance the same time however long it really takes, so results
    // do not depend on the speed of the machine.
    options.fixedDeltaSeconds = 1.0 / 60.0;
    std::string error;
    app_ = std::make_unique<FrontendApp>(game_.log());
    if (!app_->Open(options, &error)) GTEST_SKIP() << "no video: " << error;
  }

  static std::filesystem::path Artefact(const std::string& name) {
    return std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / name;
  }

  // The fraction of the sprite's fully opaque art pixels that appear on screen exactly as
  // `expected` gives them, sampled at the centre of each scaled pixel.
  double MatchedFraction(const PixelImage& shot, const SpriteDraw& draw,
                         const std::function<Color32(Color32)>& expected = {}) {
    const SpriteAtlas& atlas = app_->world().atlas();
    auto frame = atlas.find(draw.sprite);
    EXPECT_TRUE(frame.has_value()) << draw.sprite;
    if (!frame) return 0.0;
    auto rect = WorldRenderer::PlaceSprite(*frame, draw, app_->camera());
    EXPECT_TRUE(rect.has_value());
    if (!rect) return 0.0;
    PixelImage art = atlas.frameImage(draw.sprite);
    // The whole-number scale from art to screen. With k = 2, art pixel u covers screen columns
    // rect->x + 2u and the one after it, and the k / 2 below samples the second of them.
    int k = rect->width / frame->width;
    int total = 0, matched = 0;
    for (int v = 0; v < art.height(); ++v) {
      for (int u = 0; u < art.width(); ++u) {
        // A mirrored sprite shows its columns in reverse, so screen column u is compared with the
        // art column counted from the other end: in 16-pixel art, 0 with 15.
        Color32 want = art.at(rect->flipX ? art.width() - 1 - u : u, v);
        // Partly transparent pixels blend with whatever lies behind them, so an exact comparison
        // is possible for opaque ones alone.
        if (want.a != 255) continue;
        if (expected) want = expected(want);
        Color32 got = shot.at(rect->x + u * k + k / 2, rect->y + v * k + k / 2);
        ++total;
        if (got.r == want.r && got.g == want.g && got.b == want.b) ++matched;
      }
    }
    // Art without an opaque pixel counts as no match, which makes the "greater than" checks fail
    // instead of dividing by zero.
    return total == 0 ? 0.0 : static_cast<double>(matched) / total;
  }

  // Declared before app_ so that it is destroyed after it: the app was given this game's log and
  // may be shown this game.
  Game game_;
  std::unique_ptr<FrontendApp> app_;
};

// Builds a floor, a mirrored character, a recoloured monster, a flipped one, a generated icon and
// an unknown sprite, runs four frames at most, and then checks the one screenshot pixel by pixel
// against the art placed with the same camera.
TEST_F(WindowTest, DrawsFloorCharacterAndMonsterWhereTheCameraPutsThem) {
  Game::Scope scope(game_);
  Scene& scene = game_.scene();
  scene.CreateObject("Floor", nullptr, [&](GameObject& o) {
    auto& floor = o.AddComponent<TileMap>();
    floor.sortingOrder = -1000;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) floor.SetTile({x, y}, {1, y == 2 ? "Tiles/Path" : "Tiles/Grass"});
    }
  });
  // The new renderer is caught through r inside the creation callback, which must therefore have
  // run by the time CreateObject returns; sprite and position are set afterwards.
  auto place = [&](const char* sprite, Vector3 at) -> SpriteRenderer& {
    SpriteRenderer* r = nullptr;
    scene.CreateObject(sprite, nullptr, [&](GameObject& o) { r = &o.AddComponent<SpriteRenderer>(); })
        .transform().setPosition(at);
    r->sprite = sprite;
    return *r;
  };
  // The local player faces right the way the game turns it: half a turn about y.
  SpriteRenderer& hero = place("Characters/Warrior_Left", {3.5f, 4.5f, 0.0f});
  hero.transform().setRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
  SpriteRenderer& slime = place("Monsters/Slime", {7.5f, 4.5f, 0.0f});
  slime.material().SetFloat("_HsvShift", 180.0f);  // a recoloured monster: the material must reach the pixels
  SpriteRenderer& bat = place("Monsters/Bat", {5.5f, 6.5f, 0.0f});
  bat.flipX = true;
  scene.CreateObject("Name", nullptr, [](GameObject& o) { o.AddComponent<Text>().text = "Slime"; })
      .transform().setPosition({7.5f, 5.5f, 0.0f});
  // A ground item named the way the catalogue names its icon, drawn on first use, and a name
  // nothing can draw, which shows as a loud square and one log line.
  place("icons/items/Sword3.png", {1.5f, 1.5f, 0.0f});
  place("Nowhere/Nothing", {10.5f, 8.5f, 0.0f});

  app_->ShowGame(&game_);
  app_->camera().setZoom(2);
  std::filesystem::path path = Artefact("frontend_scene_" + app_->window().videoDriver() + ".png");
  // An image left by an earlier run would otherwise satisfy the exists check below.
  std::filesystem::remove(path);
  auto update = [&](FrameContext& frame) {
    game_.Frame(frame.deltaSeconds);
    frame.camera.Follow({5.5f, 4.5f}, 1.0f);
    // The bar is given to the draw list anew in each frame, unlike the scene objects, which
    // persist. The values are its centre, width, height and filled share.
    frame.draw.bars.push_back({{7.5f, 5.25f}, 0.875f, 0.125f, 0.5f});
    // The picture is asked for after a few frames have passed and the loop ends one frame later.
    // Running several frames also gives the check for a single log entry its meaning, since the
    // unknown sprite is met again in each of them.
    if (frame.frame == 2) frame.app.RequestScreenshot(path);
    if (frame.frame == 3) frame.app.RequestQuit();
  };
  app_->Run(update);

  const PixelImage& shot = app_->lastScreenshot();
  ASSERT_FALSE(shot.empty()) << app_->lastScreenshotError();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(shot.width(), app_->window().pixelWidth());
  EXPECT_GT(app_->world().lastStats().tiles, 100);
  // Five sprite renderers were placed: four resolve to art, the generated icon among them, and the
  // fifth is counted as missing.
  EXPECT_EQ(app_->world().lastStats().sprites, 4);
  EXPECT_EQ(app_->world().lastStats().missing, 1);
  EXPECT_EQ(game_.log().count("Sprite 'Nowhere/Nothing' is not in the atlas"), 1u) << "once, not every frame";
  EXPECT_EQ(app_->world().lastStats().texts, 1);

  // The scene turned the hero by half a turn about y and left its flipX alone, while this expected
  // draw uses flipX. A match shows that the turn reaches the screen as a mirror image.
  SpriteDraw heroDraw{"Characters/Warrior_Left", {3.5f, 4.5f, 0.0f}, 0, 0, /*flipX=*/true};
  SpriteDraw slimeDraw{"Monsters/Slime", {7.5f, 4.5f, 0.0f}};
  SpriteDraw batDraw{"Monsters/Bat", {5.5f, 6.5f, 0.0f}, 0, 0, /*flipX=*/true};
  EXPECT_GT(MatchedFraction(shot, heroDraw), 0.97) << "the player, mirrored to face right";
  EXPECT_GT(MatchedFraction(shot, batDraw), 0.97);
  SpriteDraw iconDraw{"icons/items/Sword3.png", {1.5f, 1.5f, 0.0f}};
  PixelImage icon = IconArt::Generate("icons/items/Sword3.png")->image;
  Vector2 iconAt = app_->camera().WorldToScreen({1.5f, 1.5f});
  int iconMatches = 0, iconPixels = 0;
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      if (icon.at(u, v).a != 255) continue;
      ++iconPixels;
      // iconAt is the icon's centre. At zoom 2 the 16-pixel art is 32 pixels wide, so its corner
      // lies 16 before the centre, and u * 2 + 1 picks the second screen pixel of each doubled
      // one: u = 0 reads centre - 15.
      Color32 got = shot.at(static_cast<int>(iconAt.x) - 16 + u * 2 + 1, static_cast<int>(iconAt.y) - 16 + v * 2 + 1);
      iconMatches += got == icon.at(u, v) ? 1 : 0;
    }
  }
  EXPECT_EQ(iconMatches, iconPixels);
  MaterialParams hue = MaterialParams{180.0f}.normalized();
  EXPECT_GT(MatchedFraction(shot, slimeDraw, [&](Color32 c) { return MaterialShader::ApplyToPixel(c, hue); }), 0.97);
  // The counterpart of the check before it: unshifted art must hardly match, or the shifted match
  // could come from colours that the hue change leaves as they are.
  EXPECT_LT(MatchedFraction(shot, slimeDraw), 0.1) << "the hue shift did not reach the screen";

  // A grass cell away from every sprite shows the grass tile, pixel for pixel.
  PixelImage grass = app_->world().atlas().frameImage("Tiles/Grass");
  // World y grows upwards, so the top edge of row 7 is y = 8. Row 7 is grass, as row 2 alone is
  // path, and all 16 x 16 = 256 art pixels have to agree.
  Vector2 cell = app_->camera().WorldToScreen({1.0f, 8.0f});  // top-left of cell (1, 7)
  int same = 0;
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      Color32 got = shot.at(static_cast<int>(cell.x) + u * 2, static_cast<int>(cell.y) + v * 2);
      same += got == grass.at(u, v) ? 1 : 0;
    }
  }
  EXPECT_EQ(same, 256);

  // The left half of the health bar is its fill colour, the right half its background.
  Vector2 bar = app_->camera().WorldToScreen({7.5f, 5.25f});
  // At 32 screen pixels to a cell the 0.875 wide bar covers 28 pixels, 14 on either side of its
  // centre. Four pixels left is thus well inside the filled half and four pixels right well inside
  // the empty one.
  Color32 filled = shot.at(static_cast<int>(bar.x) - 4, static_cast<int>(bar.y));
  EXPECT_EQ(filled, (Color32{214, 48, 48, 255}));
  Color32 empty = shot.at(static_cast<int>(bar.x) + 4, static_cast<int>(bar.y));
  EXPECT_LT(empty.r, 80);
}

// Checks the path from a finger event to the widget under it, and that Input tells a tap on the
// interface from one on the world.
TEST_F(WindowTest, WidgetsDrawAndTapsReachTheirButtons) {
  Game::Scope scope(game_);
  Scene& scene = game_.scene();
  // A 120x60 pixel window in the lower-left quarter with a button in it.
  GameObject& window = scene.CreateObject("UIWindow", nullptr, [](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {20.0f, 20.0f};
    rt.size = {120.0f, 60.0f};
    o.AddComponent<Panel>().color = Color::FromBytes(40, 120, 200);
  });
  int clicks = 0;
  scene.CreateObject("Close", &window.transform(), [&](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    // Child positions count from the parent's lower-left corner: 20 + 70 = 90 and 20 + 10 = 30, so
    // the button spans 90 to 130 across and 30 to 70 up, with its centre at (110, 50).
    rt.anchoredPosition = {70.0f, 10.0f};
    rt.size = {40.0f, 40.0f};
    o.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    o.AddComponent<Text>().text = "X";
  });
  Toggle* sound = nullptr;
  scene.CreateObject("Sound", &window.transform(), [&](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {10.0f, 10.0f};
    rt.size = {30.0f, 30.0f};
    sound = &o.AddComponent<Toggle>();
  });
  app_->ShowGame(&game_);
  Input& input = Input::of(game_);
  auto update = [&](FrameContext& frame) { game_.Frame(frame.deltaSeconds); };

  // SDL gives finger positions as fractions of the window with y running down, hence the division
  // and the 1 - y. Press and release go into separate frames, and one more frame runs before a
  // result is read. A failed ASSERT leaves just this lambda, not the test.
  auto tap = [&](float xPixels, float yPixelsFromBottom) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 5;
    e.tfinger.x = xPixels / static_cast<float>(app_->window().pixelWidth());
    e.tfinger.y = 1.0f - yPixelsFromBottom / static_cast<float>(app_->window().pixelHeight());
    SDL_PushEvent(&e);
    ASSERT_TRUE(app_->RunFrame(update));
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(app_->RunFrame(update));
    ASSERT_TRUE(app_->RunFrame(update));
  };
  app_->RequestScreenshot(Artefact("frontend_widgets_" + app_->window().videoDriver() + ".png"));
  ASSERT_TRUE(app_->RunFrame(update));
  // This pixel lies 30 from the left and just below the checkbox, which starts 30 up, so the
  // window's bare panel colour shows there.
  EXPECT_EQ(app_->lastScreenshot().at(30, app_->window().pixelHeight() - 30), (Color32{40, 120, 200, 255}));
  // The button and the checkbox hang under UIWindow, so they do not count as roots of their own.
  EXPECT_EQ(app_->widgets().lastStats().roots, 1);

  tap(110.0f, 50.0f);  // on the button
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(input.IsPointerOverInterface());
  tap(30.0f, 40.0f);  // on the checkbox
  EXPECT_TRUE(sound->isOn());
  tap(250.0f, 200.0f);  // on the world
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(input.IsPointerOverInterface());
  // The position comes back with y counted from the bottom, as it was given to tap, so the turn to
  // SDL's downward y has been undone.
  EXPECT_EQ(input.mousePosition(), (Vector2{250.0f, 200.0f}));

  window.SetActive(false);  // a closed window takes no taps
  tap(110.0f, 50.0f);
  EXPECT_EQ(clicks, 1);
}

// A popup built before the HUD stays over it: drawn on top and first to take a tap, even
// after the HUD was clicked; of one order, the window shown last goes on top.
TEST_F(WindowTest, AHigherCanvasOrderIsDrawnOverAndTakesTheTapWhateverCameFirst) {
  Game::Scope scope(game_);
  Scene& scene = game_.scene();
  struct Made {
    GameObject* root;
    int clicks = 0;
  };
  auto window = [&](const char* name, Vector2 at, Color colour, std::int32_t order, Made& made) {
    GameObject& holder = scene.CreateObject(name);
    // Order 0 is made by adding no Canvas at all, so these windows also check that a root without
    // one ranks as 0.
    if (order != 0) holder.AddComponent<Canvas>().sortingOrder = order;
    scene.CreateObject("Panel", &holder.transform(), [&](GameObject& o) {
      auto& rt = o.AddComponent<RectTransform>();
      rt.anchoredPosition = at;
      rt.size = {100.0f, 100.0f};
      o.AddComponent<Panel>().color = colour;
      // The listener holds a reference to the caller's Made, which therefore must stay in place
      // for as long as the button can be clicked.
      o.AddComponent<Button>().onClick.AddListener([&made] { ++made.clicks; });
    });
    made.root = &holder;
  };
  // The squares overlap on purpose: popup 60 to 160, HUD 20 to 120, later 40 to 140 on both axes.
  // (40, 40) hits the HUD alone until the later window appears, (45, 45) just the HUD and the
  // later one, and (90, 90) all three.
  Made popup, hud, later;
  window("Popup", {60.0f, 60.0f}, Color::FromBytes(200, 40, 40), 200, popup);
  window("Hud", {20.0f, 20.0f}, Color::FromBytes(40, 200, 40), 0, hud);
  app_->ShowGame(&game_);
  auto update = [&](FrameContext& frame) { game_.Frame(frame.deltaSeconds); };
  auto move = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(app_->window().sdlWindow());
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    ASSERT_TRUE(app_->RunFrame(update));
  };
  auto click = [&](int x, int yFromBottom) {
    const int y = app_->window().height() - yFromBottom;
    // The pointer gets a frame to arrive before the press, so the interface already knows which
    // widget is under it.
    move(x, y);
    SDL_Event e{};
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    ASSERT_TRUE(app_->RunFrame(update));
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(app_->RunFrame(update));
  };
  const auto pixel = [&](int x, int yFromBottom) {
    move(app_->window().width() - 2, 2);  // no button lit up under the pointer
    app_->RequestScreenshot(Artefact("frontend_canvas_order.png"));
    EXPECT_TRUE(app_->RunFrame(update));
    // Height 0 is the last row, hence the - 1: in a 240-pixel-high image, 90 from the bottom is
    // row 149.
    return app_->lastScreenshot().at(x, app_->window().pixelHeight() - 1 - yFromBottom);
  };
  EXPECT_EQ(pixel(90, 90), (Color32{200, 40, 40, 255})) << "the popup over the HUD where they overlap";
  click(40, 40);  // the HUD alone
  EXPECT_EQ(hud.clicks, 1);
  click(90, 90);  // where both are: the popup's
  EXPECT_EQ(popup.clicks, 1);
  EXPECT_EQ(hud.clicks, 1);
  EXPECT_EQ(pixel(90, 90), (Color32{200, 40, 40, 255})) << "a click on the HUD did not raise it";

  window("Later", {40.0f, 40.0f}, Color::FromBytes(40, 40, 200), 0, later);
  EXPECT_EQ(pixel(70, 70), (Color32{200, 40, 40, 255})) << "a new window of order 0 stays under the popup";
  EXPECT_EQ(pixel(45, 45), (Color32{40, 40, 200, 255})) << "and over the older HUD";
  popup.root->SetActive(false);
  click(90, 90);
  EXPECT_EQ(later.clicks, 1) << "with the popup closed, the tap goes to what is under it";
}

// Covers the second RunFrame callback, where ImGui windows are built; the empty first one means
// that no update is wanted.
TEST_F(WindowTest, ImGuiDrawsOverTheWorldAndCapturesThePointer) {
  EXPECT_TRUE(app_->ui().fontLoaded());
  auto ui = [&](FrameContext&) {
    ImGui::SetNextWindowPos({20, 20});
    ImGui::SetNextWindowSize({120, 80});
    ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::Text("Zoom");
    ImGui::End();
  };
  app_->RequestScreenshot(Artefact("frontend_imgui_" + app_->window().videoDriver() + ".png"));
  ASSERT_TRUE(app_->RunFrame({}, ui));
  Color32 inside = app_->lastScreenshot().at(100, 90);
  Color32 outside = app_->lastScreenshot().at(250, 200);
  // Just a difference is asked for, so the check does not hang on the colours of the ImGui style.
  EXPECT_NE(inside, outside);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(app_->window().sdlWindow());
  move.motion.x = 60;
  move.motion.y = 60;
  SDL_PushEvent(&move);
  // The first frame delivers the move, and the second lets ImGui settle with the pointer over a
  // window it has already laid out.
  ASSERT_TRUE(app_->RunFrame({}, ui));
  ASSERT_TRUE(app_->RunFrame({}, ui));
  EXPECT_TRUE(app_->ui().wantCaptureMouse());
}

// ImGui reads one pointer state a frame: events that arrive together must still reach it as
// separate presses and releases, at the places they happened.
TEST_F(WindowTest, ClicksArrivingTogetherEachReachTheirButton) {
  int left = 0, right = 0;
  auto ui = [&](FrameContext&) {
    ImGui::SetNextWindowPos({10, 10});
    ImGui::SetNextWindowSize({300, 100});
    ImGui::Begin("Buttons", nullptr, ImGuiWindowFlags_NoDecoration);
    // Cursor positions are relative to the window at (10, 10). Left thus spans 20 to 120 and Right
    // 190 to 290 across, both 20 to 80 down, and the points (60, 50) and (240, 50) used below fall
    // inside them.
    ImGui::SetCursorPos({10, 10});
    if (ImGui::Button("Left", {100, 60})) ++left;
    ImGui::SetCursorPos({180, 10});
    if (ImGui::Button("Right", {100, 60})) ++right;
    ImGui::End();
  };
  const Uint32 window = SDL_GetWindowID(app_->window().sdlWindow());
  auto move = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  };
  auto button = [&](bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  };
  // ImGui finds the window under the pointer from what was laid out before, so one frame has to
  // pass before the first press.
  ASSERT_TRUE(app_->RunFrame({}, ui));
  struct Case {
    const char* name;
    std::function<void()> events;  // pushed before one frame
    int left, right;               // clicks once every event has been shown
  };
  // The counters are not reset, so the expected numbers are running totals and the order of the
  // cases matters: the second case ends with Right held down, and the third supplies the release
  // that completes that click.
  const Case cases[] = {
      {"a click within one frame", [&] { move(60, 50); button(true, 60, 50); button(false, 60, 50); }, 1, 0},
      {"a click, then a move and a press in the next frame",
       [&] {
         move(60, 50);
         button(true, 60, 50);
         button(false, 60, 50);
         move(240, 50);
         button(true, 240, 50);
       },
       2, 0},
      {"its release", [&] { button(false, 240, 50); }, 2, 1},
      {"two clicks on two buttons in one frame",
       [&] {
         button(true, 60, 50);
         button(false, 60, 50);
         move(240, 50);
         button(true, 240, 50);
         button(false, 240, 50);
       },
       3, 2},
  };
  for (const Case& c : cases) {
    c.events();
    // ImGui may spread events that arrive together over several frames. The last case holds four
    // button changes and a move, and six frames leave room for them all.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(app_->RunFrame({}, ui));
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(right, c.right) << c.name;
  }
}

// A notice that opens this frame has not been drawn yet, so ImGui does not know it is there: a
// press on its button must still be the window's alone and never also tap the world beneath.
TEST_F(WindowTest, APressOnAWindowShownThisFrameNeverReachesTheWorld) {
  Game::Scope scope(game_);
  GameObject& notice = game_.scene().CreateObject("Notice", nullptr, [](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {100.0f, 80.0f};
    rt.size = {120.0f, 80.0f};
    o.AddComponent<Panel>().color = Color::FromBytes(60, 60, 90);
  });
  int oks = 0;
  game_.scene().CreateObject("Ok", &notice.transform(), [&](GameObject& o) {
    // Within the notice at (100, 80) the button spans 120 to 200 across and 90 to 120 up, so the
    // click at (160, 105) below hits its centre.
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {20.0f, 10.0f};
    rt.size = {80.0f, 30.0f};
    o.AddComponent<Button>().onClick.AddListener([&] { ++oks; });
  });
  notice.SetActive(false);
  app_->ShowGame(&game_);
  Input& input = Input::of(game_);
  int worldTaps = 0;
  // The world's rule: a press the interface does not hold is a tap on the ground.
  auto update = [&](FrameContext& frame) {
    if (input.GetMouseButtonDown(0) && !input.IsPointerOverInterface()) ++worldTaps;
    game_.Frame(frame.deltaSeconds);
  };
  const Uint32 window = SDL_GetWindowID(app_->window().sdlWindow());
  auto click = [&](int xPixels, int yPixelsFromBottom) {
    // Mouse events use window units, which differ from drawn pixels on a scaled display. If 640
    // pixels were drawn in a window 320 units wide, k would be 0.5 and pixel 160 would become 80.
    const float k = static_cast<float>(app_->window().width()) / static_cast<float>(app_->window().pixelWidth());
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = static_cast<int>(static_cast<float>(xPixels) * k);
    e.motion.y = static_cast<int>(static_cast<float>(app_->window().pixelHeight() - yPixelsFromBottom) * k);
    SDL_PushEvent(&e);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = window;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = e.motion.x;
    b.button.y = e.motion.y;
    SDL_PushEvent(&b);
    // Move, press and release are queued together with no frame between them, so the press meets
    // the notice in the very next frame.
    b.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&b);
  };
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app_->RunFrame(update));
  click(250, 200);  // open ground: the world's
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(app_->RunFrame(update));
  ASSERT_EQ(worldTaps, 1);

  // The notice opens in a frame; its button is pressed as soon as it is there.
  ASSERT_TRUE(app_->RunFrame([&](FrameContext& frame) {
    // The game's own frame runs while the notice is still closed; it opens afterwards, and the
    // click that follows comes before any later update has seen it.
    update(frame);
    notice.SetActive(true);
  }));
  click(160, 105);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(app_->RunFrame(update));
  EXPECT_EQ(oks, 1) << "the notice's button took the press";
  EXPECT_EQ(worldTaps, 1) << "and the world beneath did not";

  notice.SetActive(false);  // once closed, the ground under it is the world's again
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app_->RunFrame(update));
  click(160, 105);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(app_->RunFrame(update));
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(worldTaps, 2);
}

// Follows typed text from SDL into a focused InputField and on to its submit event, then sets a
// Slider with the mouse.
TEST_F(WindowTest, TypingReachesTheInputFieldAndReturnSubmits) {
  Game::Scope scope(game_);
  InputField* field = nullptr;
  Slider* volume = nullptr;
  game_.scene().CreateObject("Chat", nullptr, [&](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {10.0f, 10.0f};
    rt.size = {200.0f, 24.0f};
    field = &o.AddComponent<InputField>();
    field->setCharacterLimit(5);
  });
  game_.scene().CreateObject("Volume", nullptr, [&](GameObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {10.0f, 100.0f};
    rt.size = {200.0f, 24.0f};
    volume = &o.AddComponent<Slider>();
    volume->setMaxValue(10.0f);
    volume->setWholeNumbers(true);
  });
  std::vector<std::string> submitted;
  field->onSubmit.AddListener([&](const std::string& text) { submitted.push_back(text); });
  app_->ShowGame(&game_);
  auto frame = [&] { ASSERT_TRUE(app_->RunFrame([&](FrameContext& f) { game_.Frame(f.deltaSeconds); })); };
  // The event is taken by value, so stamping it leaves the caller's copy alone, and the same event
  // can be changed and pushed again, as the Return key's press and release are.
  auto push = [&](SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  };
  auto click = [&](int x, int yFromTop) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(app_->window().sdlWindow());
    e.motion.x = x;
    e.motion.y = yFromTop;
    push(e);
    frame();
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = yFromTop;
    push(e);
    frame();
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    frame();
  };
  int h = app_->window().height();
  // The field spans 10 to 34 from the bottom, so 22 is its middle. Text goes to the focused field,
  // which is why this click comes before the typing.
  click(50, h - 22);  // into the field
  EXPECT_TRUE(field->isFocused());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "hello world", sizeof(text.text.text));
  push(text);
  frame();
  frame();
  EXPECT_EQ(field->text(), "hello") << "the field's limit holds whatever is typed";
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  enter.key.keysym.sym = SDLK_RETURN;
  push(enter);
  frame();
  enter.type = SDL_KEYUP;
  push(enter);
  frame();
  // One entry after both press and release: the key's release does not submit a second time.
  EXPECT_EQ(submitted, (std::vector<std::string>{"hello"}));

  // The slider runs from 10 to 210 across. On a linear scale 209 gives 199 / 200 of 10, or 9.95,
  // which whole numbers round to 10.
  click(209, h - 112);  // the right end of the slider
  EXPECT_EQ(volume->value(), 10.0f);
}

// A font that is not there must not stop the client: the interface falls back to the built-in
// font and world texts are skipped, each with one log line.
TEST(WindowFontTest, AMissingFontIsLoggedAndDrawingGoesOn) {
  const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
  if (enabled == nullptr || std::string(enabled) != "1") GTEST_SKIP() << "window tests run in their CTest entries";
  Game game;
  FrontendOptions options;
  options.window.width = 160;
  options.window.height = 120;
  options.window.softwareRenderer = true;
  options.window.keepSignalHandlers = true;
  // The path must not exist. The test opens its own app because the fixture has already opened one
  // with the default font.
  options.fontPath = "/nonexistent/font.ttf";
  FrontendApp app(game.log());
  std::string error;
  if (!app.Open(options, &error)) GTEST_SKIP() << "no video: " << error;
  EXPECT_FALSE(app.ui().fontLoaded());
  auto update = [](FrameContext& f) { f.draw.texts.push_back({"Name", {0.0f, 0.0f}}); };
  auto ui = [](FrameContext&) { ImGui::Text("still drawn"); };
  // Three frames each ask for a world text, so a single log entry shows that the failure is not
  // reported again with every frame.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunFrame(update, ui));
  EXPECT_EQ(app.world().lastStats().texts, 0);
  EXPECT_TRUE(game.log().contains("could not be loaded; using the built-in font"));
  EXPECT_EQ(game.log().count("could not be opened"), 1u);
}

// Checks that camera and screenshots follow the drawn size of the window after it changes.
TEST_F(WindowTest, AResizedWindowResizesTheView) {
  ASSERT_TRUE(app_->RunFrame({}));
  SDL_SetWindowSize(app_->window().sdlWindow(), 400, 200);
  // The new size may reach the app through events after the call, so a few frames run before it is
  // read.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app_->RunFrame({}));
  if (app_->window().width() != 400) GTEST_SKIP() << "this video driver keeps its window size";
  EXPECT_EQ(app_->camera().viewportWidth(), app_->window().pixelWidth());
  EXPECT_EQ(app_->camera().viewportHeight(), app_->window().pixelHeight());
  // The empty path names no file to write; the picture is read from lastScreenshot() alone.
  app_->RequestScreenshot({});
  ASSERT_TRUE(app_->RunFrame({}));
  EXPECT_EQ(app_->lastScreenshot().width(), app_->window().pixelWidth());
  EXPECT_EQ(app_->lastScreenshot().height(), app_->window().pixelHeight());
}

}  // namespace
}  // namespace tessera
