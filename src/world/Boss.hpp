#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class BossManager;
class Monster;
struct ObjectTemplate;

// Marks a monster as a boss and carries what the server's boss rules read: the adds it calls
// in, the crowd size that makes it tougher, its share of the loot and its shown name.
class Boss : public Component {
 public:
  Ref<Monster> monster;
  const ObjectTemplate* babyMonster = nullptr;
  float babyTimer = 5.0f;
  std::int32_t maxBaby = 0;
  std::vector<Ref<Monster>> listBaby;
  std::int32_t mediumimerInSeconds = 0;
  std::int32_t mediumPlayerCount = 0;
  float lootPct = 0.0f;
  std::string nameShow;
  Ref<BossManager> bossManager;
};

}  // namespace tessera
