#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/Camera2D.hpp"
#include "frontend/DrawList.hpp"
#include "frontend/PixelImage.hpp"
#include "frontend/Window.hpp"

union SDL_Event;

namespace tessera {

class Game;
class ImGuiLayer;
class Input;
class InputBridge;
class Log;
class WidgetRenderer;
class WorldRenderer;

struct FrontendOptions {
  WindowOptions window;
  // Seconds per frame handed to the callback; 0 measures real frame times (tests fix it).
  double fixedDeltaSeconds = 0.0;
  // Stop after this many frames; 0 runs until the window closes or the callback quits.
  std::int64_t maxFrames = 0;
  float uiFontPixels = 16.0f;
  std::filesystem::path fontPath;  // empty: DejaVu Sans
};

class FrontendApp;

// What a frame callback gets: the time step, the draw list to fill (cleared before each
// frame), the camera, and the app itself for screenshots and quitting.
struct FrameContext {
  FrontendApp& app;
  double deltaSeconds;
  std::int64_t frame;
  DrawList& draw;
  Camera2D& camera;
};

// The window client's loop: opens the window, the renderers and ImGui; each frame it pumps
// events, lets the game advance and fill the draw list, draws the world and the interface,
// takes requested screenshots (before presenting), and presents.
class FrontendApp {
 public:
  using FrameFn = std::function<void(FrameContext&)>;
  using EventFn = std::function<void(const SDL_Event&, bool uiCaptured)>;

  explicit FrontendApp(Log& log);
  ~FrontendApp();
  FrontendApp(const FrontendApp&) = delete;
  FrontendApp& operator=(const FrontendApp&) = delete;

  // False (with the reason) when no window can be opened, e.g. without a video driver.
  bool Open(const FrontendOptions& options, std::string* error = nullptr);
  bool isOpen() const { return window_ != nullptr; }

  // `update` advances the game and fills the draw list; `ui` issues ImGui calls. Returns the
  // number of frames run.
  std::int64_t Run(const FrameFn& update, const FrameFn& ui = {});
  // One frame; false once a quit was asked for (window closed, RequestQuit, frame limit).
  bool RunFrame(const FrameFn& update, const FrameFn& ui = {});
  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Feeds the window's pointer, fingers and keys into this Input from now on; the interface
  // test answers from ImGui. Null detaches.
  void AttachInput(Input* input);
  // Draws this Game's scene every frame after the update callback (tile maps, sprites, world
  // texts, then its interface widgets) and feeds the window's input into its Input. Null stops.
  void ShowGame(Game* game);
  // Every SDL event, after ImGui, the window and the input bridge saw it.
  void setEventHandler(EventFn handler) { onEvent_ = std::move(handler); }

  // Taken at the end of the next frame, before it is presented; the path may be empty to keep
  // the image in memory only.
  void RequestScreenshot(std::filesystem::path path);
  const PixelImage& lastScreenshot() const { return lastScreenshot_; }
  const std::string& lastScreenshotError() const { return lastScreenshotError_; }

  Window& window() { return *window_; }
  Camera2D& camera() { return camera_; }
  WorldRenderer& world() { return *world_; }
  WidgetRenderer& widgets() { return *widgets_; }
  ImGuiLayer& ui() { return *ui_; }
  std::int64_t frameCount() const { return frame_; }

 private:
  void pumpEvents();
  void syncScreen();
  double nextDelta();
  void takeScreenshot();

  Log& log_;
  FrontendOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<ImGuiLayer> ui_;
  std::unique_ptr<WidgetRenderer> widgets_;
  std::unique_ptr<InputBridge> input_;
  Game* shown_ = nullptr;
  Camera2D camera_;
  DrawList draw_;
  EventFn onEvent_;
  bool quit_ = false;
  std::int64_t frame_ = 0;
  std::uint64_t lastCounter_ = 0;
  std::optional<std::filesystem::path> screenshotPath_;
  PixelImage lastScreenshot_;
  std::string lastScreenshotError_;
};

}  // namespace tessera
