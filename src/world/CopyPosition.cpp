/*
 * Rebuilds the position axis by axis from the target or itself; with no target the object stays
 * put.
 */
#include "world/CopyPosition.hpp"

#include "engine/Transform.hpp"

namespace tessera {

void CopyPosition::Update() {
  GameObject* t = target.get();
  if (t == nullptr) return;
  Vector3 own = transform().position();
  Vector3 theirs = t->transform().position();
  transform().setPosition({x ? theirs.x : own.x, y ? theirs.y : own.y, z ? theirs.z : own.z});
}

}  // namespace tessera
