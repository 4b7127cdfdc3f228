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
  if (me->target() != &npc) return TapBody(npc);
  const Vector2 from = me->position2D(), to = npc.position2D();
  return TapGround(to + (from.x >= to.x ? Vector2{1.0f, 0.0f} : Vector2{-1.0f, 0.0f}));
}

}  // namespace tessera
