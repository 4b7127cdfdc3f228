#pragma once

#include <cstdint>
#include <memory>

#include "engine/Vector2.hpp"

union SDL_Event;

namespace tessera {

class Camera2D;
class ClientApp;
class DrawList;
class FrontendApp;
class MiniMapPainter;
struct FrameContext;

// What the window adds to the client's Game each frame: the view follows the game's camera
// (which follows the local player) on whole pixels, the game's camera learns the window's size
// so taps land where they are seen, and the world gets its overlays: health bars, the target
// ring, the destination and the last tap; the HUD's minimap frame gets the land around the
// player. The mouse wheel and +/- zoom by whole steps.
class ClientView {
 public:
  static constexpr double kTapMarkerSeconds = 0.5;
  // The zoom steps the player took from the window's fitted zoom (wheel, + and -), kept for the
  // next start and applied again whenever the window's size fits the zoom anew.
  static constexpr const char* kZoomStepsKey = "WindowZoomSteps";

  explicit ClientView(ClientApp& client);
  ~ClientView();
  ClientView(const ClientView&) = delete;
  ClientView& operator=(const ClientView&) = delete;

  // Advances the client by the frame's time and fills the overlays.
  void Frame(FrameContext& frame);
  void HandleEvent(const SDL_Event& event, bool uiCaptured, Camera2D& camera);

  // The ImGui part of the interface: the sign-in panel (server choice, guest button, status)
  // until the player is in the world. Call from the frame's interface callback.
  void DrawInterface();

  // The overlays of the current scene, without advancing anything.
  void AddOverlays(DrawList& draw);
  // Puts the view where the game's camera is and tells the game's camera the view's size.
  void SyncCamera(Camera2D& camera);

 private:
  void LayoutSignInTexts();
  void KeepInsideMap(Camera2D& view);
  void AttachMiniMap(FrontendApp& app);
  void Zoom(Camera2D& camera, int steps);

  ClientApp& client_;
  FrontendApp* app_ = nullptr;
  std::unique_ptr<MiniMapPainter> miniMap_;
  bool signInLaidOut_ = false;
  Vector2 tapAt_;
  double tapLeft_ = 0.0;
  bool following_ = false;
  int fittedWidth_ = -1, fittedHeight_ = -1;
  float fittedPixelsToUnits_ = -1.0f;
  int fittedZoom_ = 0;
  int zoomSteps_ = 0;
  bool zoomRead_ = false;
};

}  // namespace tessera
