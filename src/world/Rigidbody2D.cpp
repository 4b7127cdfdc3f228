/*
 * Moves the object by velocity times the fixed step: 2 units per second over 0.02 s adds 0.04.
 */
#include "world/Rigidbody2D.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"

namespace tessera {

void Rigidbody2D::FixedUpdate() {
  float dt = static_cast<float>(game().fixedDeltaTime());
  transform().setPosition(transform().position() + Vector3(velocity * dt));
}

}  // namespace tessera
