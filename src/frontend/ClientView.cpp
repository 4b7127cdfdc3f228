#include "frontend/ClientView.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "engine/Camera.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Text.hpp"
#include "engine/Scene.hpp"
#include "frontend/Camera2D.hpp"
#include "frontend/DrawList.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/LabelSpacing.hpp"
#include "frontend/MiniMapPainter.hpp"
#include "frontend/WidgetRenderer.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkClient.hpp"
#include "player/PixelDensityCamera.hpp"
#include "player/Player.hpp"
#include "player/UIInGameHealthBar.hpp"
#include "player/HudCanvas.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "world/Entity.hpp"

namespace tessera {

namespace {

SpriteDraw marker(const char* sprite, Vector2 at, std::int32_t order) {
  SpriteDraw d;
  d.sprite = sprite;
  d.position = {at.x, at.y, 0.0f};
  d.sortingOrder = order;
  return d;
}

}  // namespace

ClientView::ClientView(ClientApp& client) : client_(client), miniMap_(std::make_unique<MiniMapPainter>()) {}

ClientView::~ClientView() {
  if (app_ != nullptr) app_->widgets().setPainter({});
}

void ClientView::AttachMiniMap(FrontendApp& app) {
  if (app_ == &app) return;
  app_ = &app;
  GameObject* frame = client_.services().hud().Root(HudCanvas::kMiniMapName);
  app.widgets().setPainter([this, frame](GameObject& widget, ImDrawList& draw, float x0, float y0, float x1, float y1) {
    if (&widget != frame || app_ == nullptr) return;
    Game::Scope scope(client_.game());
    const Vector3 at = frame->transform().position();
    miniMap_->Paint(client_.game(), app_->world(), draw, {x0, y0}, {x1, y1}, {at.x, at.y});
  });
}

void ClientView::Frame(FrameContext& frame) {
  AttachMiniMap(frame.app);
  LayoutSignInTexts();
  client_.Tick(frame.deltaSeconds);
  tapLeft_ = std::max(0.0, tapLeft_ - frame.deltaSeconds);
  SyncCamera(frame.camera);
  LabelSpacing::Spread(client_.game().scene(), frame.camera);
  AddOverlays(frame.draw);
}

void ClientView::SyncCamera(Camera2D& view) {
  Camera& cam = client_.camera();
  cam.pixelWidth = static_cast<float>(view.viewportWidth());
  cam.pixelHeight = static_cast<float>(view.viewportHeight());
  // The game's pixel-density rule picks the zoom when the window's size or the zoom setting
  // changes; the wheel zooms freely in between.
  if (auto* density = cam.gameObject().GetComponent<PixelDensityCamera>()) {
    // The view runs the rule itself, below. Left to run every frame, the rule would put its
    // own size back on the camera before the game reads a tap, and where the window's size
    // does not fit it exactly the tap would land cells away from where it is seen.
    if (density->enabled()) density->setEnabled(false);
    const bool changed = view.viewportWidth() != fittedWidth_ || view.viewportHeight() != fittedHeight_ ||
                         density->pixelsToUnits != fittedPixelsToUnits_;
    if (!zoomRead_) {
      zoomRead_ = true;
      zoomSteps_ = std::clamp(client_.game().preferences().GetInt(kZoomStepsKey, 0), -Camera2D::kMaxZoom, Camera2D::kMaxZoom);
    }
    if (changed) {
      density->Apply();
      view.FitOrthographicSize(cam.orthographicSize);
      fittedZoom_ = view.zoom();
      view.setZoom(fittedZoom_ + zoomSteps_);
      fittedWidth_ = view.viewportWidth();
      fittedHeight_ = view.viewportHeight();
      fittedPixelsToUnits_ = density->pixelsToUnits;
    }
  }
  // The game's camera then sees exactly what the view shows, so a tap lands where it is seen.
  const float ppu = view.pixelsPerUnit();
  if (ppu > 0.0f) cam.orthographicSize = cam.pixelHeight / ppu * 0.5f;
  // Before the player is in, the view waits where the camera is; once it is, the game's camera
  // eases after the player and the view takes its place on whole pixels.
  // On entering the world the camera jumps to the player rather than sliding across the map.
  Player* me = client_.localPlayer();
  if (me != nullptr && !following_) {
    const Vector3 at = me->transform().position();
    cam.transform().setPosition({at.x, at.y, cam.transform().position().z});
  }
  following_ = me != nullptr;
  view.position = cam.transform().position().xy();
  KeepInsideMap(view);
  // The game's camera sees what the view shows, or taps near the map's edge would miss.
  cam.transform().setPosition({view.position.x, view.position.y, cam.transform().position().z});
  if (view.snapToGrid) view.SnapToPixels();
}

// Never shows the void past the map's edge: each axis keeps the view's half inside the floor's
// cells, and a map narrower than the view sits in the middle.
void ClientView::KeepInsideMap(Camera2D& view) {
  const TileMap::CellBounds b = client_.mapBounds();
  const float ppu = view.pixelsPerUnit();
  if (b.empty() || !(ppu > 0.0f)) return;
  const float halfW = static_cast<float>(view.viewportWidth()) * 0.5f / ppu;
  const float halfH = static_cast<float>(view.viewportHeight()) * 0.5f / ppu;
  auto clampAxis = [](float at, float lo, float hi, float half) {
    if (hi - lo <= 2.0f * half) return (lo + hi) * 0.5f;
    return std::clamp(at, lo + half, hi - half);
  };
  view.position.x = clampAxis(view.position.x, static_cast<float>(b.min.x), static_cast<float>(b.max.x), halfW);
  view.position.y = clampAxis(view.position.y, static_cast<float>(b.min.y), static_cast<float>(b.max.y), halfH);
}

void ClientView::AddOverlays(DrawList& draw) {
  Game& game = client_.game();
  for (UIInGameHealthBar* bar : game.scene().FindObjectsOfType<UIInGameHealthBar>()) {
    if (!bar->gameObject().activeInHierarchy() || !bar->shown()) continue;
    BarDraw b;
    b.position = bar->transform().position().xy();
    b.fill = std::clamp(bar->fill(), 0.0f, 1.0f);
    b.fillColor = Color::FromBytes(bar->color.r, bar->color.g, bar->color.b, bar->color.a);
    draw.bars.push_back(b);
  }
  if (tapLeft_ > 0.0) draw.sprites.push_back(marker("Markers/Tap", tapAt_, -2));
}

void ClientView::LayoutSignInTexts() {
  UILogin* login = client_.login();
  if (signInLaidOut_ || login == nullptr) return;
  signInLaidOut_ = true;
  // The sign-in screen's texts sit in the lower-left corner as interface texts, one per line.
  float y = 12.0f;
  for (Text* t : {login->versionText.get(), login->errorText.get(), login->statusText.get(), login->textLogin.get()}) {
    if (t == nullptr) continue;
    GameObject& o = t->gameObject();
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt == nullptr) rt = &o.AddComponent<RectTransform>();
    rt->anchoredPosition = {12.0f, y};
    rt->size = {600.0f, 22.0f};
    y += 24.0f;
  }
}

void ClientView::DrawInterface() {
  UILogin* login = client_.login();
  if (login == nullptr || client_.inWorld()) return;
  Game::Scope scope(client_.game());
  NetworkManagerMMO& manager = client_.manager();
  // The lobby's creation panel is the screen now.
  if (manager.state == NetworkState::Lobby && NetworkClient::Of(client_.game()).active()) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.4f}, ImGuiCond_Always, {0.5f, 0.5f});
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove;
  const bool open = ImGui::Begin("Tessera", nullptr, flags);
  // Over the game's windows, which are stacked anew every frame.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  if (open) {
    ImGui::SetWindowFontScale(client_.services().hud().scale());
    ImGui::TextUnformatted("Choose a server");
    std::string& selected = UILogin::serverSelected();
    int shown = 0;
    for (const ServerInfo& server : manager.serverList) {
      if (!server.IsListedFor(0) || server.PortNumber() == 0) continue;
      ++shown;
      const std::string label = server.name + "  (" + server.ip + ":" + server.port + ")";
      if (ImGui::RadioButton(label.c_str(), selected == server.ip)) selected = server.ip;
    }
    if (login->listFailed()) {
      ImGui::TextColored({1.0f, 0.45f, 0.4f, 1.0f}, "The server list could not be downloaded.");
      if (ImGui::Button("Retry")) login->RetryServerList();
    } else if (!login->listDownloaded()) {
      ImGui::TextDisabled("Fetching the server list...");
    }
    if (login->listDownloaded() && shown == 0) ImGui::TextDisabled("No server is listed");
    const bool busy = NetworkClient::Of(client_.game()).active();
    if (busy) ImGui::BeginDisabled();
    // An account name of one's own; left empty, this computer's guest account plays.
    char account[UILogin::kAccountMaxLength + 1] = {};
    login->typedAccount.copy(account, UILogin::kAccountMaxLength);
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::InputTextWithHint("##account", "Account name (optional)", account, sizeof account)) {
      login->typedAccount = account;
    }
    const bool typedOk = login->typedAccount.empty() ||
                         NetworkAuthenticatorMMO::IsPlainName(login->typedAccount, UILogin::kAccountMaxLength);
    if (!typedOk) ImGui::TextColored({1.0f, 0.45f, 0.4f, 1.0f}, "Letters, digits and _ only");
    if (ImGui::Button(login->typedAccount.empty() ? "Play as guest" : "Play") && typedOk) {
      client_.ClearError();
      login->GuestLogin();
    }
    if (busy) ImGui::EndDisabled();
    if (!client_.travellingTo().empty()) {
      // A refusal while the old server still holds the character is part of the journey.
      ImGui::TextUnformatted(("Travelling to " + client_.travellingTo() + "...").c_str());
    } else {
      if (Text* t = login->textLogin.get(); t != nullptr && !t->text.empty()) ImGui::TextUnformatted(t->text.c_str());
      const std::string error = client_.lastError();
      if (!error.empty()) ImGui::TextColored({1.0f, 0.45f, 0.4f, 1.0f}, "%s", error.c_str());
    }
  }
  ImGui::End();
}

void ClientView::Zoom(Camera2D& camera, int steps) {
  camera.setZoom(camera.zoom() + steps);
  if (fittedWidth_ < 0) return;  // nothing fitted yet to count the steps from
  zoomSteps_ = camera.zoom() - fittedZoom_;
  client_.game().preferences().SetInt(kZoomStepsKey, zoomSteps_);
}

void ClientView::HandleEvent(const SDL_Event& event, bool uiCaptured, Camera2D& camera) {
  if (uiCaptured) return;
  if (event.type == SDL_MOUSEWHEEL) {
    if (event.wheel.y != 0) Zoom(camera, event.wheel.y > 0 ? 1 : -1);
  } else if (event.type == SDL_KEYDOWN) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) Zoom(camera, 1);
    if (key == SDLK_MINUS || key == SDLK_KP_MINUS) Zoom(camera, -1);
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    // The tap itself goes through the game's input; the ring only shows where it landed.
    const float density = camera.pixelDensity();
    tapAt_ = camera.ScreenToWorld({static_cast<float>(event.button.x) * density, static_cast<float>(event.button.y) * density});
    tapLeft_ = kTapMarkerSeconds;
  } else if (event.type == SDL_FINGERDOWN) {
    tapAt_ = camera.ScreenToWorld({event.tfinger.x * static_cast<float>(camera.viewportWidth()),
                                   event.tfinger.y * static_cast<float>(camera.viewportHeight())});
    tapLeft_ = kTapMarkerSeconds;
  }
}

}  // namespace tessera
