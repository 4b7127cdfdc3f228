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

void ImGuiLayer::trackPointer(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
      pointerX_ = static_cast<float>(event.motion.x);
      pointerY_ = static_cast<float>(event.motion.y);
      pointerKnown_ = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      pointerX_ = static_cast<float>(event.button.x);
      pointerY_ = static_cast<float>(event.button.y);
      pointerKnown_ = true;
      pointerDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      pressedThisFrame_ = pressedThisFrame_ || pointerDown_;
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Finger positions are fractions of the window.
      pointerX_ = event.tfinger.x * static_cast<float>(window_.width());
      pointerY_ = event.tfinger.y * static_cast<float>(window_.height());
      pointerKnown_ = true;
      if (event.type != SDL_FINGERMOTION) pointerDown_ = event.type == SDL_FINGERDOWN;
      pressedThisFrame_ = pressedThisFrame_ || event.type == SDL_FINGERDOWN;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerKnown_ = false;
      return;
    default:
      return;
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
  if (pointerKnown_) {
    io.MousePos = ImVec2(pointerX_, pointerY_);
    // A press and release within one frame still counts as a click.
    io.MouseDown[0] = pointerDown_ || pressedThisFrame_;
  }
  pressedThisFrame_ = false;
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
