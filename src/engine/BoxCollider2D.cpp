/*
 * Answers point and ray queries for an axis-aligned box. Each query rebuilds the world rectangle
 * from the present centre, size and scale, so no result is kept between calls. The ray test
 * narrows one entry and exit distance axis by axis.
 */
#include "engine/BoxCollider2D.hpp"

#include <cmath>
#include <limits>

namespace tessera {

Rect BoxCollider2D::bounds() const {
  Vector2 s = worldScale();
  return Rect::Centered(worldCenter(), {std::fabs(size.x) * s.x, std::fabs(size.y) * s.y});
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const { return bounds().Contains(point); }

std::optional<RaycastHit2D> BoxCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance) const {
  const Rect box = bounds();
  if (box.width <= 0.0f || box.height <= 0.0f) return std::nullopt;
  // Slab method: the ray is inside the box between the latest entry and the earliest exit.
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  Vector2 enterNormal = -direction;
  const float o[2] = {origin.x, origin.y};
  const float d[2] = {direction.x, direction.y};
  const float lo[2] = {box.xMin(), box.yMin()};
  const float hi[2] = {box.xMax(), box.yMax()};
  for (int axis = 0; axis < 2; ++axis) {
    // A parallel ray would divide by zero; it can hit only if its origin lies within this slab,
    // borders included.
    if (d[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
      continue;
    }
    float t1 = (lo[axis] - o[axis]) / d[axis];
    float t2 = (hi[axis] - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    // On an exact corner hit both entries tie, and the strict test keeps the x normal.
    if (t1 > enter) {
      enter = t1;
      float sign = d[axis] > 0 ? -1.0f : 1.0f;
      enterNormal = axis == 0 ? Vector2{sign, 0.0f} : Vector2{0.0f, sign};
    }
    exit = std::min(exit, t2);
  }
  if (enter > exit || exit < 0.0f) return std::nullopt;
  // The origin is already inside, so the hit is at distance 0 whatever maxDistance is.
  if (enter <= 0.0f) return RaycastHit2D{const_cast<BoxCollider2D*>(this), origin, -direction, 0.0f};
  if (enter > maxDistance) return std::nullopt;
  return RaycastHit2D{const_cast<BoxCollider2D*>(this), origin + direction * enter, enterNormal, enter};
}

}  // namespace tessera
