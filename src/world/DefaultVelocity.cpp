/*
 * Hands a body its starting velocity, looking on its own object when none is assigned.
 */
#include "world/DefaultVelocity.hpp"

#include "engine/GameObject.hpp"
#include "world/Rigidbody2D.hpp"

namespace tessera {

void DefaultVelocity::Start() {
  if (!rigidBody) rigidBody = GetComponent<Rigidbody2D>();
  if (Rigidbody2D* body = rigidBody.get()) body->velocity = velocity;
}

}  // namespace tessera
