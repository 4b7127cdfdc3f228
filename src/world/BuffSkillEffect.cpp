/*
 * Keeps the effect centred on its target while the named buff's remaining time stands or falls.
 * When that time rises or the buff is missing, the server destroys the effect.
 */
#include "world/BuffSkillEffect.hpp"

#include "data/Buff.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/StableHash.hpp"
#include "world/Entity.hpp"

namespace tessera {

bool BuffSkillEffect::Remaining(float& remaining) const {
  Entity* t = target();
  if (t == nullptr) return false;
  const std::int32_t hash = GetStableHashCode(buffName());
  for (const Buff& buff : t->buffs) {
    if (buff.hash != hash) continue;
    remaining = buff.BuffTimeRemaining(game().clock().unscaledTime());
    return true;
  }
  return false;
}

void BuffSkillEffect::Update() {
  float remaining = 0.0f;
  // The last time starts at infinity, so the first reading passes; 3 s followed by 8 s means a new
  // cast.
  if (Remaining(remaining) && lastRemainingTime >= remaining) {
    transform().setPosition(TargetCentre());
    lastRemainingTime = remaining;
    return;
  }
  if (isServer()) DestroyEffect();
}

}  // namespace tessera
