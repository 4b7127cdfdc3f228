#include "frontend/ImGuiLayer.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <system_error>

#include "engine/Log.hpp"
#include "frontend/Window.hpp"

namespace tessera {

std::filesystem::path ImGuiLayer::DefaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

ImGuiLayer::ImGuiLayer(Window& window, Log& log, float fontPixels, const std::filesystem::path& fontPath)
    : window_(window) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window layout is not a file in the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();

  float density = window.pixelDensity();
  std::error_code ec;
  if (std::filesystem::is_regular_file(fontPath, ec)) {
    // Latin, Latin Extended, Greek, Cyrillic: what names and chat are typed in.
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0};
    font_ = io.Fonts->AddFontFromFileTTF(fontPath.string().c_str(), fontPixels * density, nullptr, ranges);
  }
  if (font_ == nullptr) {
    log.warnf("Font '{}' could not be loaded; using the built-in font", fontPath.string());
    io.Fonts->AddFontDefault();
  } else {
    io.FontGlobalScale = 1.0f / density;
  }
  ImGui_ImplSDL2_InitForSDLRenderer(window.sdlWindow());
  ImGui_ImplSDLRenderer_Init(window.renderer());
}

ImGuiLayer::~ImGuiLayer() {
  ImGui::SetCurrentContext(context_);
  if (inFrame_) ImGui::EndFrame();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  ImGui::SetCurrentContext(context_);
  trackPointer(event);
  return ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::push(float x, float y, bool down) {
  if (pending_.size() >= kMaxPending) pending_.pop_front();  // frames stalled: the oldest go
  pending_.push_back({x, y, down});
  pointerDown_ = down;
  pointerKnown_ = true;
}

void ImGuiLayer::trackPointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
      return push(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), pointerDown_);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      return push(static_cast<float>(event.button.x), static_cast<float>(event.button.y), event.type == SDL_MOUSEBUTTONDOWN);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Finger positions are fractions of the window.
      return push(event.tfinger.x * static_cast<float>(window_.width()), event.tfinger.y * static_cast<float>(window_.height()),
                  event.type == SDL_FINGERMOTION ? pointerDown_ : event.type == SDL_FINGERDOWN);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerKnown_ = false;
      return;
    default:
      return;
  }
}

// Moves up to and including the next press or release; later events wait for the next frame.
void ImGuiLayer::showNextPointer() {
  while (!pending_.empty()) {
    const PointerSample s = pending_.front();
    pending_.pop_front();
    pointerX_ = s.x;
    pointerY_ = s.y;
    if (s.down != shownDown_) {
      shownDown_ = s.down;
      return;
    }
  }
}

void ImGuiLayer::NewFrame() {
  ImGui::SetCurrentContext(context_);
  if (inFrame_) ImGui::EndFrame();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The SDL backend asks GL for the drawable size, which a renderer window does not answer;
  // the renderer's own output size is the truth on high-density displays.
  float density = window_.pixelDensity();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplayFramebufferScale = ImVec2(density, density);
  showNextPointer();
  if (pointerKnown_) {
    io.MousePos = ImVec2(pointerX_, pointerY_);
    io.MouseDown[0] = shownDown_;
  }
  ImGui::NewFrame();
  inFrame_ = true;
}

void ImGuiLayer::Render() {
  if (!inFrame_) return;
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  inFrame_ = false;
}

bool ImGuiLayer::wantCaptureMouse() const {
  ImGui::SetCurrentContext(context_);
  return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::wantCaptureKeyboard() const {
  ImGui::SetCurrentContext(context_);
  return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace tessera
