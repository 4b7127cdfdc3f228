/*
 * Owns the window and drives the frame loop. Open must succeed before frames can run; each frame
 * then takes events and window size, lets the update callback and the shown game's scene fill the
 * draw list, and draws the world, the widgets and the interface in that order before presenting.
 * The camera and input bridge get their sizes from the same window state, so drawing and pointer
 * positions agree.
 */
#include "frontend/FrontendApp.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "frontend/ImGuiLayer.hpp"
#include "frontend/InputBridge.hpp"
#include "frontend/Screenshot.hpp"
#include "frontend/SceneDrawCollector.hpp"
#include "frontend/SpriteAtlas.hpp"
#include "frontend/WidgetRenderer.hpp"
#include "frontend/WorldRenderer.hpp"

namespace tessera {

FrontendApp::FrontendApp(Log& log) : log_(log) {}

FrontendApp::~FrontendApp() {
  // Reverse of the order of creation: the world renderer and the ImGui layer were built on the
  // window, and the widget renderer on the world renderer, so the window goes last.
  input_.reset();
  widgets_.reset();
  ui_.reset();
  world_.reset();
  window_.reset();
}

bool FrontendApp::Open(const FrontendOptions& options, std::string* error) {
  options_ = options;
  window_ = Window::Open(options.window, error);
  if (window_ == nullptr) return false;
  std::filesystem::path font = options.fontPath.empty() ? ImGuiLayer::DefaultFontPath() : options.fontPath;
  world_ = std::make_unique<WorldRenderer>(window_->renderer(), SpriteAtlas::Generated(), log_, font);
  ui_ = std::make_unique<ImGuiLayer>(*window_, log_, options.uiFontPixels, font);
  widgets_ = std::make_unique<WidgetRenderer>(*world_);
  syncScreen();
  // Starts the clock here so that the first measured frame does not count from zero.
  lastCounter_ = SDL_GetPerformanceCounter();
  log_.infof("Window open: {}x{} points, {}x{} pixels, video '{}', renderer '{}'", window_->width(),
             window_->height(), window_->pixelWidth(), window_->pixelHeight(), window_->videoDriver(),
             window_->rendererName());
  return true;
}

std::int64_t FrontendApp::Run(const FrameFn& update, const FrameFn& ui) {
  std::int64_t frames = 0;
  while (RunFrame(update, ui)) ++frames;
  return frames;
}

bool FrontendApp::RunFrame(const FrameFn& update, const FrameFn& ui) {
  // quit_ is tested just here and at the end, so a quit that arrives in pumpEvents still lets the
  // current frame finish drawing.
  if (window_ == nullptr || quit_) return false;
  pumpEvents();
  syncScreen();
  if (input_) input_->BeginFrame();

  FrameContext ctx{*this, nextDelta(), frame_, draw_, camera_};
  // Cleared before update, not after, so that overlays added by the callback are still there when
  // the world is drawn.
  draw_.clear();
  if (update) update(ctx);
  if (shown_ != nullptr) SceneDrawCollector::Collect(shown_->scene(), draw_);

  world_->Clear();
  world_->Draw(draw_, camera_);
  ui_->NewFrame();
  if (shown_ != nullptr) widgets_->Draw(*shown_, window_->pixelHeight(), window_->pixelDensity());
  if (ui) ui(ctx);
  ui_->Render();
  // Must come after the last drawing and before the present, because SDL does not keep the back
  // buffer's contents past SDL_RenderPresent.
  if (screenshotPath_) takeScreenshot();
  SDL_RenderPresent(window_->renderer());

  ++frame_;
  // A maxFrames of 0 or less sets no limit.
  if (options_.maxFrames > 0 && frame_ >= options_.maxFrames) quit_ = true;
  return !quit_;
}

void FrontendApp::AttachInput(Input* input) {
  input_.reset();
  if (input == nullptr || window_ == nullptr) return;
  input_ = std::make_unique<InputBridge>(*input);
  // ImGui answers for what it drew last frame (its own overlays included); the live tree for a
  // window that opened since, which ImGui has not seen yet.
  input_->setOverInterfaceTest([this](Vector2 at) {
    return ui_->wantCaptureMouse() || (shown_ != nullptr && WidgetRenderer::Covers(*shown_, at));
  });
  // A new bridge has no screen size yet; this supplies it before the first event.
  syncScreen();
}

void FrontendApp::ShowGame(Game* game) {
  // The game is not owned: it must outlive its time here, until ShowGame is called with another
  // game or null. Before Open this pointer is kept but no input is attached, so call it once the
  // window exists.
  shown_ = game;
  AttachInput(game != nullptr ? &Input::of(*game) : nullptr);
}

void FrontendApp::syncScreen() {
  camera_.setPixelDensity(window_->pixelDensity());
  camera_.setViewport(window_->pixelWidth(), window_->pixelHeight());
  if (input_) input_->setScreen(window_->width(), window_->height(), window_->pixelWidth(), window_->pixelHeight());
}

void FrontendApp::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    bool captured = ui_->ProcessEvent(event);
    // Syncing inside the loop lets later events of the same batch be read against the new size.
    if (window_->HandleEvent(event)) syncScreen();
    if (input_) input_->HandleEvent(event);
    if (event.type == SDL_QUIT) quit_ = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    // ImGui taking the event is not enough: it is reported as captured when ImGui also wants the
    // mouse or the keyboard.
    if (onEvent_) onEvent_(event, captured && (ui_->wantCaptureMouse() || ui_->wantCaptureKeyboard()));
  }
}

double FrontendApp::nextDelta() {
  if (options_.fixedDeltaSeconds > 0.0) return options_.fixedDeltaSeconds;
  std::uint64_t now = SDL_GetPerformanceCounter();
  double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Moves on by the full real time, so what the clamp cuts off is dropped rather than repaid: a 2
  // second stall yields 0.25, and the next frame measures afresh.
  lastCounter_ = now;
  // A stalled frame (a dragged window, a debugger) must not throw the game a huge step.
  return std::clamp(seconds, 0.0, 0.25);
}

void FrontendApp::RequestScreenshot(std::filesystem::path path) { screenshotPath_ = std::move(path); }

void FrontendApp::takeScreenshot() {
  std::filesystem::path path = *screenshotPath_;
  // Cleared before the capture, so a failed attempt is not repeated every frame.
  screenshotPath_.reset();
  lastScreenshotError_.clear();
  lastScreenshot_ = Screenshot::Capture(window_->renderer(), &lastScreenshotError_);
  if (lastScreenshot_.empty()) {
    log_.warnf("Screenshot failed: {}", lastScreenshotError_);
    return;
  }
  // With an empty path the image stays in memory in lastScreenshot_ and no file is written.
  if (path.empty()) return;
  if (Screenshot::SavePng(lastScreenshot_, path, &lastScreenshotError_)) {
    log_.infof("Screenshot saved to {}", path.string());
  } else {
    log_.warnf("Screenshot not saved: {}", lastScreenshotError_);
  }
}

}  // namespace tessera
