#pragma once

#include "engine/Vector2.hpp"

namespace tessera {

class Collider2D;

// One hit of a ray cast. The collider pointer is valid for the current frame only.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;
  float distance = 0.0f;
};

}  // namespace tessera
