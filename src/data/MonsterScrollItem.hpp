#pragma once

#include <vector>

#include "data/SpawnInfo.hpp"
#include "data/UsableItem.hpp"

namespace tessera {

// Calls up monsters around the player.
class MonsterScrollItem : public UsableItem {
 public:
  std::vector<SpawnInfo> spawns;

  void Read(ContentReader& reader) override;
  void Use(ItemUser& player, int inventoryIndex) const override;
};

}  // namespace tessera
