/*
 * Declares the box collider, whose world rectangle is worked out on demand from size, offset and
 * object scale.
 */
#pragma once

#include "engine/Collider2D.hpp"

namespace tessera {

class BoxCollider2D : public Collider2D {
 public:
  // Full extents before scaling; bounds() ignores the sign.
  Vector2 size{1.0f, 1.0f};

  Shape shape() const override { return Shape::Box; }
  Rect bounds() const override;
  bool OverlapPoint(Vector2 point) const override;
  std::optional<RaycastHit2D> IntersectRay(Vector2 origin, Vector2 direction, float maxDistance) const override;
};

}  // namespace tessera
