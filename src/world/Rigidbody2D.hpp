#pragma once

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// A body that drifts at a constant velocity each physics step: the world has no dynamics
// beyond this (decorative motion such as drifting clouds or leaves).
class Rigidbody2D : public Component {
 public:
  Vector2 velocity;

 protected:
  void FixedUpdate() override;
};

}  // namespace tessera
