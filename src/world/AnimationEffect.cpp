/*
 * Start and Update run the same step, so the effect is already placed and turned when it starts,
 * and it destroys itself once its target is gone or at zero health.
 */
#include "world/AnimationEffect.hpp"

#include "engine/Animator.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SortingGroup.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"

namespace tessera {

void AnimationEffect::Follow() {
  Animator* a = animator.get();
  if (a == nullptr) return;
  Entity* t = target.get();
  if (t == nullptr || t->health() == 0) {
    scene().Destroy(gameObject());
    return;
  }
  MovementManager* m = t->movementManager.get();
  Vector2 facing = m != nullptr ? m->direction : Vector2::down();
  // Only a direction exactly equal to up draws behind; any other restores order 0.
  if (SortingGroup* g = sortingGroup.get()) g->sortingOrder = facing == Vector2::up() ? kBehindOrder : 0;
  transform().setPosition(t->transform().position());
  a->SetFloat("LookX", facing.x);
  a->SetFloat("LookY", facing.y);
}

}  // namespace tessera
