/*
 * Follows its target each frame; the server destroys the effect once the target is gone or the
 * endTime set in Start has passed.
 */
#include "world/OneTimeTargetSkillEffect.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"

namespace tessera {

void OneTimeTargetSkillEffect::Start() { endTime = game().clock().time() + time; }

void OneTimeTargetSkillEffect::Update() {
  if (target() != nullptr) transform().setPosition(TargetCentre());
  if (isServer() && (target() == nullptr || game().clock().time() > endTime)) DestroyEffect();
}

}  // namespace tessera
