/*
 * Instantiates the footprint template that matches a movement direction at the object's own
 * position.
 */
#include "world/SpawnOnMove.hpp"

#include "engine/Mathf.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "engine/Transform.hpp"

namespace tessera {

void SpawnOnMove::Spawn(Vector2 direction) {
  const ObjectTemplate* chosen = nullptr;
  // Directions must have unit length: (0, -1) picks down, while (0, -2) matches nothing.
  if (Mathf::PositionsEqual(direction, Vector2::down())) {
    chosen = down;
  } else if (Mathf::PositionsEqual(direction, Vector2::left())) {
    chosen = left;
  } else if (Mathf::PositionsEqual(direction, Vector2::right())) {
    chosen = right;
  } else if (Mathf::PositionsEqual(direction, Vector2::up())) {
    chosen = up;
  }
  // A matching direction whose template is unset also spawns nothing.
  if (chosen != nullptr) scene().Instantiate(*chosen, transform().position());
}

}  // namespace tessera
