#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class SpriteRenderer;

// Gives the client's entities their look: the sprite of their kind (the class of a player, the
// species of a monster, the trade of an NPC), turned the way they walk, greyed while dead.
// The server sends names and states only; which picture stands for them is the client's choice.
class EntityArt : public Component {
 public:
  // The sprite for an entity, facing 0 down, 1 up, 2 left, 3 right.
  static std::string SpriteFor(const Entity& entity, int facing);
  static std::string MonsterSprite(std::string_view name);
  static std::string NpcSprite(std::string_view name);
  // The facing of a step (the larger axis wins; no step keeps `previous`).
  static int FacingOf(Vector2 step, int previous);

 protected:
  void LateUpdate() override;

 private:
  struct Seen {
    Vector2 position;
    int facing = 0;
    bool known = false;  // the first sighting is not a step
    // What the body was last dressed as: a creature's sprite follows its name and, for a
    // chest, whether it is open; worked out again only when one of them changes.
    std::string name;
    bool alive = false;
    std::string sprite;
  };
  void Dress(Entity& entity);

  std::unordered_map<std::uint32_t, Seen> seen_;  // by net id
};

}  // namespace tessera
