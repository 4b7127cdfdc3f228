#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Collider2D;
class Entity;

// An area that counts the online players standing in it (a rift's arena). A client knows its
// online players from the registry; a server, which keeps no such registry, from its scene.
class NbPlayerInZone : public Component {
 public:
  Ref<Collider2D> colliderPvp;

  std::int32_t NetNbPlayer() const;
  std::vector<Entity*> PlayersInside() const;
};

}  // namespace tessera
