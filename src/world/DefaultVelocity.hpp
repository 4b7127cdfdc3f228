#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Rigidbody2D;

// Sets a body moving at a velocity of its content when it starts.
class DefaultVelocity : public Component {
 public:
  Ref<Rigidbody2D> rigidBody;
  Vector2 velocity;

 protected:
  void Start() override;
};

}  // namespace tessera
