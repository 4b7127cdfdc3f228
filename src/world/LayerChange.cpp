/*
 * Picks a facing for the wearer in LateUpdate, turns it into one of four sorting orders and writes
 * that to the sprite renderer and the sorting group, whichever are present.
 */
#include "world/LayerChange.hpp"

#include "engine/Animator.hpp"
#include "engine/GameObject.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"

namespace tessera {

namespace {

// An attack shows as its clip on the animator, or as the cast state while the clip is unknown.
bool attacking(Entity& e) {
  // Matches "Attack" anywhere in the clip's name, with that capital letter.
  if (Animator* a = e.animator.get(); a != nullptr && a->currentClip().find("Attack") != std::string::npos) return true;
  return e.state() == "CASTING";
}

}  // namespace

void LayerChange::Start() {
  // References that are already set win; only empty ones are looked up.
  if (!entity) entity = gameObject().GetComponentInParent<Entity>();
  if (!renderer) renderer = GetComponent<SpriteRenderer>();
  if (!sortingGroup) sortingGroup = GetComponent<SortingGroup>();
}

Vector2 LayerChange::Facing() const {
  Entity* e = entity.get();
  if (e == nullptr) return Vector2::down();
  // Having a target is not enough: outside an attack the wearer still faces the way it moves.
  if (Entity* t = e->target(); t != nullptr && attacking(*e)) return Utils::GetDirection(*e, *t);
  if (MovementManager* m = e->movementManager.get()) return m->direction;
  return Vector2::down();
}

bool LayerChange::OrderFor(Vector2 f, std::int32_t& order) const {
  if (f == Vector2::down()) order = layerDown;
  else if (f == Vector2::left()) order = layerLeft;
  else if (f == Vector2::right()) order = layerRight;
  else if (f == Vector2::up()) order = layerUp;
  else return false;
  return true;
}

void LayerChange::LateUpdate() {
  std::int32_t order = 0;
  // `order` is untouched when no direction matches, so writing it here would reset both to 0.
  if (!OrderFor(Facing(), order)) return;
  if (SpriteRenderer* r = renderer.get()) r->sortingOrder = order;
  if (SortingGroup* g = sortingGroup.get()) g->sortingOrder = order;
}

}  // namespace tessera
