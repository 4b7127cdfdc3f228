#pragma once

#include "data/ZoneFlags.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Collider2D;
class WorldTile;

// An area of the scene carrying zone flags (one eZoneType value, which may join several); the
// server gives the tiles whose point lies inside it those flags, and the client's zone banner
// names the area after its object.
class ZoneType : public Component {
 public:
  eZoneType flag = eZoneType::None;
  Ref<Collider2D> colliderPvp;

  // True when the area's outline contains the tile's point.
  bool WorldTileInZone(const WorldTile& tile) const;
};

}  // namespace tessera
