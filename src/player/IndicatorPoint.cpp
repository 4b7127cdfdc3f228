#include "player/IndicatorPoint.hpp"

#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "world/Npc.hpp"

namespace tessera {

bool IndicatorPoint::Done() {
  Player* local = Player::localPlayer();
  if (local == nullptr) return true;
  Entity* target = local->target();
  if (local->currentClass.get() == 0 && target != nullptr && target->isMonster()) return true;
  if (target != nullptr && target->isNpc() && Npc::InReach(local->position2D(), target->position2D())) {
    local->OpenNpcDialogue(*target);
    return true;
  }
  return Mathf::PositionsEqual(transform().position().xy(), local->position2D());
}

void IndicatorPoint::Update() {
  if (!Done()) return;
  // The player's handle is cleared now, so that a tap this very frame makes a new marker.
  Player* local = Player::localPlayer();
  if (local != nullptr && local->indicator.get() == &gameObject()) local->indicator.reset();
  scene().Destroy(gameObject());
}

}  // namespace tessera
