/*
 * Each frame tests whether the local player kicks the ball, hands the navigation agent a
 * destination, then mirrors the agent's motion into the animator.
 */
#include "world/Football.hpp"

#include "engine/Animator.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/NavigationAgent2D.hpp"
#include "world/Entity.hpp"
#include "world/LocalPlayer.hpp"

namespace tessera {

bool Football::moving() const {
  const NavigationAgent2D* a = agent.get();
  if (a == nullptr) return false;
  // A path still being computed counts as moving, so no second kick lands before the ball settles.
  return a->pathPending() || a->remainingDistance() > a->stoppingDistance || !Mathf::PositionsEqual(a->velocity(), {});
}

// A player stepping into a resting ball sends it on, away from the player.
void Football::Kick() {
  NavigationAgent2D* a = agent.get();
  Entity* player = LocalPlayer::Get(game());
  if (!inWay || a == nullptr || player == nullptr || moving()) return;
  const Vector2 ball = transform().position().xy();
  const Vector2 away = ball - player->position2D();
  const float d = Vector2::Distance(ball, player->position2D());
  if (d > kKickReach || Mathf::PositionsEqual(away, {})) return;
  // Dividing by d fixes the length: at d = 0.5 the factor is 6, giving a 3-unit offset. Coinciding
  // positions returned above, so d is not zero.
  a->SetDestination(ball + away * (kKickDistance / d));
}

void Football::Update() {
  if (!LocalPlayer::Exists(game())) return;
  Kick();
  if (Animator* anim = animator.get()) anim->SetBool(kMoving, moving());
}

}  // namespace tessera
