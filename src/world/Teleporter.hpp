#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "world/CellEvent.hpp"

namespace tessera {

class Entity;
class ScriptableItem;
class ScriptableSkill;

// A teleporting area: a player entering it is sent to `teleportPoint` when it holds the buff,
// the level, the key and the honour asked for, and the watched entity (a boss) is out of a
// fight; otherwise it is told `errorString`. The server binds the area to the cells it covers.
class Teleporter : public CellEvent {
 public:
  Vector2 teleportPoint;
  const ScriptableSkill* buffNeeded = nullptr;
  std::int32_t levelMin = 0;
  Ref<Entity> isEntityInNotCombat;  // when set, refused while this entity fights
  const ScriptableItem* needkey = nullptr;
  std::int32_t minimumHonor = 0;
  bool honorChecked = false;  // minimumHonor applies (0 is a real floor: no murderers)
  std::string errorString;
};

}  // namespace tessera
