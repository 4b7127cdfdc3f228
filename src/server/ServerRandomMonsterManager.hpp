#pragma once

#include <vector>

#include "engine/Ref.hpp"
#include "server/WorldObjectSetups.hpp"
#include "world/RandomMonsterManager.hpp"

namespace tessera {

class ServerMonster;

// Monsters that wander into an area at random points: every `timer` seconds the area is topped
// up to `nbSpawn` living ones (the first right at start). They come once: a dead one lies for
// its corpse time and goes.
class ServerRandomMonsterManager : public RandomMonsterManager {
 public:
  RandomMonsterSetup setup;

  std::size_t aliveCount() const;

 protected:
  void Update() override;

 private:
  void ClearCorpses(double now);
  void TopUp();

  std::vector<Ref<ServerMonster>> spawned_;
  double nextTopUp_ = -1.0;
};

}  // namespace tessera
