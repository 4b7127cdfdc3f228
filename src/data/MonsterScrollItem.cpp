/*
 * Loads a list of spawn entries and, on use, places their monsters around the player before
 * consuming one item.
 */
#include "data/MonsterScrollItem.hpp"

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"
#include "engine/Game.hpp"

namespace tessera {

void MonsterScrollItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  r.Objects("spawns", [this](ContentReader& e) { spawns.push_back(SpawnInfo::Read(e)); });
}

void MonsterScrollItem::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex)) return;
  UsableItem::Use(player, inventoryIndex);
  Random& random = Game::current().random();
  for (const SpawnInfo& spawn : spawns) {
    if (spawn.monster.empty()) continue;
    // Entries of 2 and 3 make five spawn calls; an amount of 0 or less makes none.
    for (std::int32_t i = 0; i < spawn.amount; ++i) {
      // Drawn anew for each monster, so a group scatters within distanceMultiplier of the player.
      const Vector2 offset = random.insideUnitCircle() * spawn.distanceMultiplier;
      player.SpawnMonster(spawn.monster, player.position() + offset);
    }
  }
  // The inventory is not refreshed here even when the slot runs empty.
  ConsumeOne(player, inventoryIndex, false);
}

}  // namespace tessera
