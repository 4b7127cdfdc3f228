#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class Rift;

// The scene's description of a rift event: which rift opens, where its monsters appear, and the
// golem and the boss that come out when its monsters are all down. The game server runs it.
class RiftManager : public Component {
 public:
  std::string prefabRift;
  std::vector<Vector2> positionSpawns;
  std::string golemPrefab;
  std::string bossPrefab;
  std::vector<Ref<Entity>> golemMob;
  Ref<Entity> bossMob;
  Vector2 positionGolem;
  Vector2 positionBoss;
  Ref<Rift> currentRift;
};

}  // namespace tessera
