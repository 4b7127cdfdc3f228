/*
 * Snaps its object to a living entity's position every frame.
 */
#include "world/FollowEntity.hpp"

#include "engine/Scene.hpp"
#include "engine/Transform.hpp"
#include "world/Entity.hpp"

namespace tessera {

void FollowEntity::Update() {
  Entity* e = entity.get();
  if (e == nullptr || e->health() <= 0) {
    scene().Destroy(gameObject());
    // Leaving here keeps a null entity from being dereferenced below.
    return;
  }
  transform().setPosition(e->transform().position());
}

}  // namespace tessera
