#include "frontend/ClientView.hpp"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "engine/Camera.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Text.hpp"
#include "engine/Scene.hpp"
#include "frontend/Camera2D.hpp"
#include "frontend/DrawList.hpp"
#include "frontend/FrontendApp.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkClient.hpp"
#include "player/PixelDensityCamera.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"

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

void ClientView::Frame(FrameContext& frame) {
  LayoutSignInTexts();
  client_.Tick(frame.deltaSeconds);
  tapLeft_ = std::max(0.0, tapLeft_ - frame.deltaSeconds);
  SyncCamera(frame.camera);
  AddOverlays(frame.draw);
}

void ClientView::SyncCamera(Camera2D& view) {
  Camera& cam = client_.camera();
  cam.pixelWidth = static_cast<float>(view.viewportWidth());
  cam.pixelHeight = static_cast<float>(view.viewportHeight());
  // The game's pixel-density rule picks the zoom when the window's size or the zoom setting
  // changes; the wheel zooms freely in between.
  if (auto* density = cam.gameObject().GetComponent<PixelDensityCamera>()) {
    // The view applies the rule itself, on changes only: left to its own frame it would reset the
    // zoom before the player's tap handling reads it, and a tap would land off where it is seen.
    density->setEnabled(false);
    const bool changed = view.viewportWidth() != fittedWidth_ || view.viewportHeight() != fittedHeight_ ||
                         density->pixelsToUnits != fittedPixelsToUnits_;
    if (changed) {
      density->Apply();
      view.FitOrthographicSize(cam.orthographicSize);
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
  if (view.snapToGrid) view.SnapToPixels();
}

void ClientView::AddOverlays(DrawList& draw) {
  Game& game = client_.game();
  for (Entity* e : game.scene().FindObjectsOfType<Entity>()) {
    const std::int32_t max = e->healthMax();
    if (e->isChest() || e->isNpc() || max <= 0 || e->health() <= 0) continue;
    BarDraw bar;
    bar.position = e->position2D() + Vector2{0.0f, kBarHeightAbove};
    bar.fill = std::clamp(static_cast<float>(e->health()) / static_cast<float>(max), 0.0f, 1.0f);
    if (e->isPlayer()) bar.fillColor = Color::FromBytes(64, 192, 88);
    draw.bars.push_back(bar);
  }
  Player* me = client_.localPlayer();
  if (me != nullptr) {
    if (Entity* t = me->target(); t != nullptr && t->health() > 0) {
      draw.sprites.push_back(marker("Markers/Target", t->position2D(), -1));
    }
    if (MovementManager* m = me->movementManager.get(); m != nullptr && m->IsMoving()) {
      draw.sprites.push_back(marker("Markers/Destination", m->actualDestination(), -2));
    }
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
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.4f}, ImGuiCond_Always, {0.5f, 0.5f});
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove;
  if (ImGui::Begin("Tessera", nullptr, flags)) {
    ImGui::TextUnformatted("Choose a server");
    std::string& selected = UILogin::serverSelected();
    int shown = 0;
    for (const ServerInfo& server : manager.serverList) {
      if (!server.IsListedFor(0) || server.PortNumber() == 0) continue;
      ++shown;
      const std::string label = server.name + "  (" + server.ip + ":" + server.port + ")";
      if (ImGui::RadioButton(label.c_str(), selected == server.ip)) selected = server.ip;
    }
    if (!login->listDownloaded()) ImGui::TextDisabled("Fetching the server list...");
    if (login->listDownloaded() && shown == 0) ImGui::TextDisabled("No server is listed");
    const bool busy = NetworkClient::Of(client_.game()).active();
    if (busy) ImGui::BeginDisabled();
    if (ImGui::Button("Play as guest")) {
      client_.ClearError();
      login->GuestLogin();
    }
    if (busy) ImGui::EndDisabled();
    if (Text* t = login->textLogin.get(); t != nullptr && !t->text.empty()) ImGui::TextUnformatted(t->text.c_str());
    const std::string error = client_.lastError();
    if (!error.empty()) ImGui::TextColored({1.0f, 0.45f, 0.4f, 1.0f}, "%s", error.c_str());
  }
  ImGui::End();
}

void ClientView::HandleEvent(const SDL_Event& event, bool uiCaptured, Camera2D& camera) {
  if (uiCaptured) return;
  if (event.type == SDL_MOUSEWHEEL) {
    if (event.wheel.y > 0) camera.ZoomIn();
    if (event.wheel.y < 0) camera.ZoomOut();
  } else if (event.type == SDL_KEYDOWN) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) camera.ZoomIn();
    if (key == SDLK_MINUS || key == SDLK_KP_MINUS) camera.ZoomOut();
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
