#pragma once

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

struct ObjectTemplate;

// Leaves a footprint behind a walking entity, one template per axis direction.
class SpawnOnMove : public Component {
 public:
  const ObjectTemplate* down = nullptr;
  const ObjectTemplate* left = nullptr;
  const ObjectTemplate* right = nullptr;
  const ObjectTemplate* up = nullptr;

  // A diagonal direction spawns nothing.
  void Spawn(Vector2 direction);
};

}  // namespace tessera
