#pragma once

#include "data/ZoneFlags.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Collider2D;
class WorldTile;

// An area of the scene carrying one zone flag; the server gives the tiles inside it the flag.
class ZoneType : public Component {
 public:
  eZoneType flag = eZoneType::None;
  Ref<Collider2D> colliderPvp;

  // True when the area's outline contains the tile's point.
  bool WorldTileInZone(const WorldTile& tile) const;
};

}  // namespace tessera
