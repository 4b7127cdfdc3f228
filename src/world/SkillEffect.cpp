/*
 * Gives skill effects access to their synced target and caster, a networked removal, and a point
 * to aim at on the target. Either entity can be null, so callers check before use.
 */
#include "world/SkillEffect.hpp"

#include "engine/Collider2D.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/Entity.hpp"

namespace tessera {

Entity* SkillEffect::target() const { return target_.get(); }
void SkillEffect::setTarget(Entity* e) { target_.set(e); }
Entity* SkillEffect::caster() const { return caster_.get(); }
void SkillEffect::setCaster(Entity* e) { caster_.set(e); }

void SkillEffect::DestroyEffect() { DestroyNetworked(); }

Vector2 SkillEffect::TargetCentre() const {
  Entity* t = target();
  if (t == nullptr) return transform().position().xy();
  if (Collider2D* c = t->gameObject().GetComponentInChildren<Collider2D>()) {
    Rect b = c->bounds();
    // The rect starts at its lower corner: x 1 and width 2 give a centre x of 2.
    return {b.x + b.width * 0.5f, b.y + b.height * 0.5f};
  }
  return t->position2D();
}

}  // namespace tessera
