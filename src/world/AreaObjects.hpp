#pragma once

#include <cstdint>
#include <string>

#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class GameObject;

// Where a skill that leaves an area on the ground (a trap, a healing area) meets the world
// objects: the cast's handler names the object template, the owner, the cell and the amount the
// area deals or heals; this places the object on the cell's centre, sets it up and spawns it on
// the network. Server only.
class AreaObjects {
 public:
  struct Area {
    std::string gob;        // object template
    Vector2 position;       // any point of the cell
    std::int32_t amount = 0;  // a trap's damage, a healing area's heal per pulse
    std::string spellName;  // the skill, for the trap's hit effect
    double lifetime = 0.0;  // seconds; 0 keeps the template's
  };

  // The spawned object, or nullptr when the template is unknown or no server runs.
  static GameObject* Place(Entity& owner, const Area& area);
  // Sets up an instantiated object that is a trap or a healing area (not yet spawned); false
  // when it is neither.
  static bool Configure(GameObject& object, Entity& owner, const Area& area);
};

}  // namespace tessera
