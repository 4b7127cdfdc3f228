#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

struct ObjectTemplate;

// A scene description for the server: chests placed at random points now and then.
class RandomChestManager : public Component {
 public:
  std::vector<Vector2> pointsSpawn;
  float timer = 0.0f;
  const ObjectTemplate* chestPrefab = nullptr;
  std::vector<const ObjectTemplate*> chestPrefabRand;
};

}  // namespace tessera
