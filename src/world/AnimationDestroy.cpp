/*
 * Schedules the object's removal once, at start; DestroyAnim is public, so it first checks that
 * removal was not already requested.
 */
#include "world/AnimationDestroy.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"

namespace tessera {

void AnimationDestroy::Start() {
  Game& g = game();
  g.scheduler().After(g.clock().time(), clipSeconds, [this] { DestroyAnim(); }, lifetime());
}

void AnimationDestroy::DestroyAnim() {
  if (!gameObject().destroyRequested()) scene().Destroy(gameObject());
}

}  // namespace tessera
