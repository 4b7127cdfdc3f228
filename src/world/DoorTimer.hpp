#pragma once

#include <cstdint>

#include "engine/Vector2.hpp"
#include "world/CellEvent.hpp"

namespace tessera {

class ScriptableItem;

// The plain door: a key and a level, and the player is taken to `position`. It keeps no timers
// and asks nothing about fights or VIP status; the way out of a dungeon is one.
class DoorTimer : public CellEvent {
 public:
  const ScriptableItem* item = nullptr;
  Vector2 position;
  std::int32_t lvlMin = 0;
  bool consumeKey = false;
};

}  // namespace tessera
