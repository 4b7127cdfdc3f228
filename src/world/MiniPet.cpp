/*
 * Moves a pet once per physics step, either wandering around its starting point or trailing its
 * owner. Both modes choose a goal, turn toward it, move and then set `moving`, which Step passes
 * to the animator only when it changes.
 */
#include "world/MiniPet.hpp"

#include "engine/Animator.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"

namespace tessera {

Vector2 MiniPet::position() const { return transform().position().xy(); }

void MiniPet::Start() {
  startPoint = position();
  autoGoal = startPoint;
}

void MiniPet::FixedUpdate() { Step(static_cast<float>(game().fixedDeltaTime())); }

void MiniPet::Step(float dt) {
  if (autoMode) {
    StepFree(dt);
  } else {
    StepFollow(dt);
  }
  if (moving != cacheMoving) {
    cacheMoving = moving;
    if (Animator* a = animator.get()) a->SetBool("MOVING", moving);
  }
}

Vector2 MiniPet::anchor() const {
  Entity* o = owner.get();
  MovementManager* m = o != nullptr ? o->movementManager.get() : nullptr;
  Vector2 facing = m != nullptr ? m->direction : Vector2::down();
  // Down and left use the left anchor, any other facing the right one. A missing anchor gives no
  // offset, so the goal is the owner's own position.
  bool leftSide = facing == Vector2::down() || facing == Vector2::left();
  GameObject* a = leftSide ? anchorLeft.get() : anchorRight.get();
  return a != nullptr ? a->transform().localPosition().xy() : Vector2{};
}

void MiniPet::StepFree(float dt) {
  Random& random = game().random();
  // Scaling by dt makes the chance one per second: at 0.1 and a step of 0.02 it is 0.002, about
  // one new goal every ten seconds.
  if (random.value() < moveProbability * dt) autoGoal = startPoint + random.insideUnitCircle();
  Face(autoGoal);
  transform().setPosition(Mathf::MoveTowards(position(), autoGoal, speed * dt));
  moving = !Mathf::PositionsEqual(position(), autoGoal);
}

void MiniPet::StepFollow(float dt) {
  Entity* o = owner.get();
  if (o == nullptr) {
    scene().Destroy(gameObject());
    return;
  }
  Vector2 goal = o->position2D() + anchor();
  Face(goal);
  float distance = Vector2::Distance(position(), goal);
  if (distance > kJumpDistance) {
    transform().setPosition(goal);
  } else if (!Mathf::PositionsEqual(position(), goal)) {
    // Uses the owner's speed, not the pet's: at speed 5 and a step of 0.02 it covers 0.1, or 0.05
    // when close.
    float step = o->speed() * dt;
    if (distance < kSlowDistance) step *= 0.5f;
    transform().setPosition(Mathf::MoveTowards(position(), goal, step));
  }
  moving = !Mathf::PositionsEqual(position(), goal);
}

// Equal x keeps the current rotation, so moving straight up or down does not flip the pet.
void MiniPet::Face(Vector2 goal) {
  float x = position().x;
  if (x < goal.x) {
    transform().setRotation(Quaternion::identity());
  } else if (x > goal.x) {
    transform().setRotation(rotationRight);
  }
}

}  // namespace tessera
