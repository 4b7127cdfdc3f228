#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

struct ObjectTemplate;

// A scene description for the server: monsters dropped at random points now and then.
class RandomMonsterManager : public Component {
 public:
  std::int32_t nbSpawn = 0;
  std::vector<Vector2> pointsSpawn;
  float timer = 0.0f;
  std::vector<const ObjectTemplate*> monsterPrefb;
};

}  // namespace tessera
