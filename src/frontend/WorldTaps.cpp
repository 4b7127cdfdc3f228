#include "frontend/WorldTaps.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/UIScale.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "player/HudCanvas.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"

namespace tessera {

namespace {

constexpr float kBodyLift = 0.2f;

}  // namespace

bool WorldTaps::Clickable(Vector2 world) const {
  const Vector2 at = app_.camera().WorldToScreen(world);
  const float w = static_cast<float>(app_.window().pixelWidth()), h = static_cast<float>(app_.window().pixelHeight());
  const float margin = 16.0f * client_.services().hud().scale();
  if (at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin) return false;
  const UIScale& scale = UIScale::of(client_.game());
  for (const auto& o : client_.game().scene().objects()) {
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (rt == nullptr || !o->activeInHierarchy()) continue;
    const Transform* parent = o->transform().parent();
    if (parent != nullptr && parent->gameObject().GetComponentInParent<RectTransform>() != nullptr) continue;
    // Texts alone (a banner over the world) let a tap through; panels and buttons take it.
    if (o->GetComponentInChildren<Panel>() == nullptr && o->GetComponentInChildren<Button>() == nullptr) continue;
    const Rect r = scale.DrawnRect(*rt);
    const float top = h - r.y - r.height;
    if (at.x >= r.x - margin && at.x <= r.x + r.width + margin && at.y >= top - margin && at.y <= top + r.height + margin) {
      return false;
    }
  }
  return true;
}

bool WorldTaps::TapTowards(Vector2 world) {
  const Player* me = client_.localPlayer();
  if (me == nullptr) return false;
  const Vector2 from = me->position2D();
  // Not too near the player: a tap on its own body inspects it.
  for (float t = 0.9f; t > 0.25f; t -= 0.1f) {
    if (const Vector2 at = from + (world - from) * t; Clickable(at)) {
      input_.ClickWorld(at);
      return true;
    }
  }
  return false;
}

bool WorldTaps::TapBody(const Entity& entity) {
  const Vector2 body = entity.position2D() + Vector2{0.0f, kBodyLift};
  if (!Clickable(body)) return TapTowards(entity.position2D());
  input_.ClickWorld(body);
  return true;
}

bool WorldTaps::TapGround(Vector2 world) {
  if (!Clickable(world)) return TapTowards(world);
  input_.ClickWorld(world);
  return true;
}

bool WorldTaps::ReachNpc(const Entity& npc) {
  const Player* me = client_.localPlayer();
  if (me == nullptr) return false;
  // Targeted, or on the way to a place it shows from: the walk goes on.
  if (me->IsMoving() && (me->target() == &npc || steppingAside_)) return false;
  const Vector2 body = npc.position2D() + Vector2{0.0f, kBodyLift};
  if (Clickable(body)) {
    steppingAside_ = false;
    input_.ClickWorld(body);
    return true;
  }
  // Under a window (the camera stops at the map's edge, so the HUD can cover an NPC next to the
  // player): stand a few rows away, where the camera shows it clear, and tap it from there. A
  // place the player did not get to (a house) gives way to the next one.
  static constexpr float kRows[] = {-5.0f, 5.0f, -4.0f, 4.0f, -6.0f, 6.0f, -3.0f, 3.0f};
  for (std::size_t tried = 0; tried < std::size(kRows); ++tried) {
    const float rows = kRows[(aside_ + tried) % std::size(kRows)];
    const Vector2 stand = npc.position2D() + Vector2{0.0f, rows};
    const Vector2 seenFromThere = body + (me->position2D() - stand);
    if (!Clickable(seenFromThere)) continue;
    aside_ = (aside_ + tried + 1) % std::size(kRows);
    steppingAside_ = true;
    return TapGround(stand);
  }
  return TapTowards(npc.position2D());
}

}  // namespace tessera
