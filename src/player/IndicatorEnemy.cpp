#include "player/IndicatorEnemy.hpp"

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"

namespace tessera {

bool IndicatorEnemy::Marks(const Player& player, const Entity* target) {
  return target != nullptr && target->health() > 0 &&
         (target->isMonster() || (target->isPlayer() && player.CanAttack(*target)));
}

void IndicatorEnemy::Update() {
  Player* local = Player::localPlayer();
  Entity* target = local != nullptr ? local->target() : nullptr;
  if (local != nullptr && Marks(*local, target)) {
    transform().setPosition(target->transform().position());
    return;
  }
  // The player's handle is cleared now, so that it may make the next marker this very frame.
  if (local != nullptr && local->indicatorEnemy.get() == &gameObject()) local->indicatorEnemy.reset();
  scene().Destroy(gameObject());
}

}  // namespace tessera
