#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.hpp"
#include "engine/RaycastHit2D.hpp"
#include "engine/Rect.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Physics2D;

// A 2D shape on an object, placed at the object's position plus `offset` and scaled with it.
// Shapes stay axis-aligned: the tile world never rotates them. While enabled it takes part in
// the Game's Physics2D queries and trigger contacts.
class Collider2D : public Component {
 public:
  enum class Shape { Box, Circle };

  ~Collider2D() override;

  Vector2 offset;
  bool isTrigger = false;
  // Scenery that never moves: line of sight treats it as a wall, and two static colliders
  // never report trigger contacts with each other.
  bool isStatic = false;
  std::int32_t layer = 0;  // 0..31; queries filter by a mask of layers

  virtual Shape shape() const = 0;
  Vector2 worldCenter() const;
  virtual Rect bounds() const = 0;
  virtual bool OverlapPoint(Vector2 point) const = 0;
  // `direction` is a unit vector. A ray that starts inside hits at distance 0.
  virtual std::optional<RaycastHit2D> IntersectRay(Vector2 origin, Vector2 direction, float maxDistance) const = 0;
  // True when the two shapes share an area (touching edges do not count).
  bool Overlaps(const Collider2D& other) const;

  std::uint32_t layerBit() const;
  bool registered() const { return physics_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  Vector2 worldScale() const;  // absolute x and y scale of the object

 private:
  friend class Physics2D;
  Physics2D* physics_ = nullptr;
  std::uint64_t serial_ = 0;  // registration order; queries and contacts follow it
};

}  // namespace tessera
