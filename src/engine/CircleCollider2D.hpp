/*
 * Declares the circle collider, which stays round under uneven scaling because one world radius
 * serves both axes.
 */
#pragma once

#include "engine/Collider2D.hpp"

namespace tessera {

class CircleCollider2D : public Collider2D {
 public:
  // Radius before scaling; worldRadius() ignores its sign.
  float radius = 0.5f;

  Shape shape() const override { return Shape::Circle; }
  float worldRadius() const;
  Rect bounds() const override;
  bool OverlapPoint(Vector2 point) const override;
  std::optional<RaycastHit2D> IntersectRay(Vector2 origin, Vector2 direction, float maxDistance) const override;
};

}  // namespace tessera
