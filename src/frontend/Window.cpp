/*
 * Opens an SDL window with a renderer and caches its size in points and in pixels. Open builds the
 * object in steps; a failed step returns null with SDL's message, and the destructor releases
 * whatever was already made. RefreshSize fills the cached sizes at the end of Open and again when
 * HandleEvent sees this window change size, so pixelDensity is only as fresh as the last event
 * passed in.
 */
#include "frontend/Window.hpp"

#include <SDL.h>

#include <algorithm>

namespace tessera {

namespace {

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  // SDL reads this hint when its event subsystem starts, so it must be set before
  // SDL_InitSubSystem.
  if (options.keepSignalHandlers) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Pixel art is scaled by whole factors; any filtering would blur it.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    setError(error, std::string("no video driver: ") + SDL_GetError());
    return nullptr;
  }
  // The destructor quits the subsystems only on this flag, which keeps SDL's count of starts and
  // quits balanced after a failed start.
  w->videoStarted_ = true;

  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A width of 20 opens at 64, one of 10000 at 8192.
  int width = std::clamp(options.width, 64, 8192), height = std::clamp(options.height, 64, 8192);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
  if (w->window_ == nullptr) {
    setError(error, std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 rendererFlags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.softwareRenderer) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, rendererFlags);
  // The fallback asks for no vsync, so presenting may then not wait for the display.
  if (w->renderer_ == nullptr && !options.softwareRenderer) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);  // no GPU: still draw
  }
  if (w->renderer_ == nullptr) {
    setError(error, std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->RefreshSize();
  return w;
}

Window::~Window() {
  // The renderer draws into the window, so it goes first, and video stops last.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

float Window::pixelDensity() const {
  // 960 points over 1920 pixels gives 2; unknown sizes count as 1.
  if (width_ <= 0 || pixelWidth_ <= 0) return 1.0f;
  return static_cast<float>(pixelWidth_) / static_cast<float>(width_);
}

std::string Window::rendererName() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name != nullptr ? info.name : "";
}

std::string Window::videoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name != nullptr ? name : "";
}

void Window::RefreshSize() {
  SDL_GetWindowSize(window_, &width_, &height_);
  // Without an output size, pixels equal points and the density becomes 1.
  if (SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_) != 0) {
    pixelWidth_ = width_;
    pixelHeight_ = height_;
  }
}

bool Window::HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return false;
  if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED && event.window.event != SDL_WINDOWEVENT_RESIZED) {
    return false;
  }
  RefreshSize();
  return true;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace tessera
