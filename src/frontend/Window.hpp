#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tessera {

struct WindowOptions {
  std::string title = "Tessera";
  int width = 960;   // window points
  int height = 540;
  bool resizable = true;
  bool hidden = false;
  // SDL's software renderer: the same pixels on every machine (image tests pin it).
  bool softwareRenderer = false;
  bool vsync = true;
  // Leave SIGINT and SIGTERM to the process instead of turning them into a quit event.
  bool keepSignalHandlers = false;
};

// The SDL window with its renderer. Sizes in points are what the window manager reports;
// sizes in pixels are what the renderer draws, which differ on high-density displays.
class Window {
 public:
  // Null (with the reason) when no video driver starts or no renderer can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  int width() const { return width_; }
  int height() const { return height_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  float pixelDensity() const;
  std::string rendererName() const;
  std::string videoDriver() const;

  // Re-reads the sizes; true when the event was a size change of this window.
  bool HandleEvent(const SDL_Event& event);
  void RefreshSize();
  void SetTitle(const std::string& title);

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  bool videoStarted_ = false;
};

}  // namespace tessera
