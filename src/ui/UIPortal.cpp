/*
 * Offers a panel with an Enter button while the local player stands near a portal that has a
 * minimum level. Each Update looks for the nearest such portal, opens the panel when one comes
 * into reach or a different one becomes nearest, and closes it when there is none. Open fills in
 * the portal's name and level and restarts the level gate, which is given the blocking panel and
 * the button. Enter then sends the player towards the portal.
 */
#include "ui/UIPortal.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"
#include "world/EnableLevelMin.hpp"
#include "world/Teleporter.hpp"

namespace tessera {

namespace {

constexpr Vector2 kSize{300.0f, 84.0f};
constexpr float kTopGap = 112.0f;  // under the own bars and the target frame

}  // namespace

UIPortal& UIPortal::Create(Scene& scene) {
  GameObject& holder = scene.CreateObject("Portal");
  auto& ui = holder.AddComponent<UIPortal>();
  GameObject& root = UIWidgets::Box(scene, "UIPortal", &holder.transform(), {0.0f, 0.0f}, kSize);
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.window = Ref<GameObject>(&root);
  Transform& t = root.transform();
  Text& title = UIWidgets::TextChild(scene, "Title", t, {10.0f, 54.0f}, {280.0f, 22.0f}, "", 16);
  title.align = TextAlign::MiddleCenter;
  ui.title = Ref<Text>(&title);
  Button& enter = UIWidgets::ButtonChild(scene, "Enter", t, {90.0f, 10.0f}, {120.0f, 36.0f}, "Enter", [&ui] { ui.Enter(); });
  if (Text* label = UIWidgets::LabelOf(enter)) label->align = TextAlign::MiddleCenter;
  ui.enter = Ref<Button>(&enter);
  // Over the button: what the portal asks for, while the player lacks it.
  Panel& blocker = UIWidgets::PanelChild(scene, "Blocked", t, {10.0f, 8.0f}, {280.0f, 40.0f},
                                         Color::FromBytes(60, 18, 18, 235));
  Text& blocked = UIWidgets::TextChild(scene, "Text", blocker.transform(), {6.0f, 10.0f}, {268.0f, 20.0f}, "", 15);
  blocked.align = TextAlign::MiddleCenter;
  ui.blockedText = Ref<Text>(&blocked);
  blocker.gameObject().SetActive(false);
  // The gate gets its panel and button here, but its level only in Open, once a portal is known.
  auto& gate = root.AddComponent<EnableLevelMin>();
  gate.panel = Ref<GameObject>(&blocker.gameObject());
  gate.button = ui.enter;
  ui.gate = Ref<EnableLevelMin>(&gate);
  root.SetActive(false);
  return ui;
}

// Measures to the centre of each cell, so a portal of several cells counts by its closest one.
// Starting from kReach makes that the limit, with a distance of exactly kReach still accepted.
// Portals without a minimum level are skipped and never open the panel.
Teleporter* UIPortal::PortalNear(Scene& scene, Vector2 at) {
  Teleporter* best = nullptr;
  float bestDistance = kReach;
  for (Teleporter* tp : scene.FindObjectsOfType<Teleporter>()) {
    if (tp->levelMin <= 0) continue;
    for (Cell c : tp->cells) {
      const float d = Vector2::Distance(c.center(), at);
      if (d <= bestDistance) {
        bestDistance = d;
        best = tp;
      }
    }
  }
  return best;
}

void UIPortal::Update() {
  Player* player = Player::localPlayer();
  Teleporter* near = player != nullptr ? PortalNear(scene(), player->position2D()) : nullptr;
  // Having no local player is handled like having no portal in reach.
  if (near == nullptr) {
    Close();
  } else if (near != shown_.get() || !window || !window->activeSelf()) {
    // Reached only for a new portal or a hidden panel, so standing still by a portal doesn't
    // restart the gate each frame.
    Open(*near);
  }
}

void UIPortal::Open(Teleporter& portal) {
  GameObject* root = window.get();
  if (root == nullptr) return;
  shown_ = Ref<Teleporter>(&portal);
  if (Text* t = title.get()) t->text = portal.gameObject().name();
  if (Text* t = blockedText.get()) t->text = BlockedText(portal.levelMin);
  // Must be set before the panel is switched off and on below, or the gate would run with the
  // previous portal's level.
  if (EnableLevelMin* g = gate.get()) g->lvlMin = portal.levelMin;
  // Top middle of the screen, under the target frame, clear of the player in the middle.
  const Vector2 screen = UIScale::of(game()).screen;
  if (auto* rect = root->GetComponent<RectTransform>()) {
    // Heights count up from the bottom: on a 1280 by 720 screen the panel is placed at x 490 and y
    // 720 - 112 - 84 = 524.
    rect->anchoredPosition = {(screen.x - kSize.x) * 0.5f, screen.y - kTopGap - kSize.y};
  }
  // Opening runs the level gate (again, for a new portal).
  root->SetActive(false);
  root->SetActive(true);
}

void UIPortal::Close() {
  // Forgetting the portal makes the next one in reach count as new and leaves Enter without a
  // target.
  shown_.reset();
  if (GameObject* root = window.get(); root != nullptr && root->activeSelf()) root->SetActive(false);
}

void UIPortal::Enter() {
  Player* player = Player::localPlayer();
  Teleporter* portal = shown_.get();
  // The portal may be gone or have no cells by the time of the click, and front() needs at least
  // one cell.
  if (player == nullptr || portal == nullptr || portal->cells.empty()) return;
  // The target is the portal's first cell, which need not be the one nearest to the player.
  player->CmdSetNewDestination(portal->cells.front().center());
}

}  // namespace tessera
