#pragma once

#include <deque>
#include <filesystem>
#include <string>

union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace tessera {

class Log;
class Window;

// Dear ImGui on the window's SDL renderer, with DejaVu Sans as the font (the built-in font
// covers Latin-1 only, and player names and chat are not). One per window.
class ImGuiLayer {
 public:
  static std::filesystem::path DefaultFontPath();

  // `fontPixels` is the text height in window points; the font is rasterised at the display's
  // pixel density so text stays sharp.
  ImGuiLayer(Window& window, Log& log, float fontPixels = 16.0f,
             const std::filesystem::path& fontPath = DefaultFontPath());
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool ProcessEvent(const SDL_Event& event);
  void NewFrame();
  void Render();

  // Whether the pointer or the keyboard is over (or busy with) an ImGui window this frame; the
  // world must not take those events.
  bool wantCaptureMouse() const;
  bool wantCaptureKeyboard() const;
  bool fontLoaded() const { return font_ != nullptr; }
  bool inFrame() const { return inFrame_; }

 private:
  struct PointerSample {
    float x, y;
    bool down;
  };
  static constexpr std::size_t kMaxPending = 256;

  void trackPointer(const SDL_Event& event);
  void push(float x, float y, bool down);
  void showNextPointer();

  Window& window_;
  ImGuiContext* context_ = nullptr;
  // The pointer as the events tell it. The 1.86 backend polls the OS mouse instead, which
  // knows nothing of touches and of events a test or a bot pushes. ImGui reads one pointer
  // state per frame, so the events wait in order and each frame shows at most one press or
  // release: a click within one frame, or a move and a press in the frame after a click,
  // would otherwise merge into one held button and both clicks would be lost.
  std::deque<PointerSample> pending_;
  float pointerX_ = 0.0f;
  float pointerY_ = 0.0f;
  bool pointerKnown_ = false;
  bool pointerDown_ = false;  // after the last event
  bool shownDown_ = false;    // as ImGui sees it this frame
  ImFont* font_ = nullptr;
  bool inFrame_ = false;
};

}  // namespace tessera
