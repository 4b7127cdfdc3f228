/*
 * Loads a box's prize list and opens boxes for players. Read trims the chances so that they sum to
 * at most 1, which lets PrizeFor map one random draw to at most one entry. Use makes the draw and
 * consumes the box only after a prize was added.
 */
#include "data/BoxItem.hpp"

#include <algorithm>

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"
#include "engine/Game.hpp"

namespace tessera {

void BoxItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  r.Objects("listItemChance", [this](ContentReader& e) { listItemChance.push_back(ScriptableItemAndChance::Read(e)); });
  NormaliseChances(listItemChance);
}

void BoxItem::Validate(ContentReader& r) const {
  UsableItem::Validate(r);
  for (std::size_t i = 0; i < listItemChance.size(); ++i)
    listItemChance[i].item.Check<ScriptableItem>(r, "listItemChance[" + std::to_string(i) + "].item",
                                                 "ScriptableItem");
}

// Chances of 0.5, 0.75 and 0.25 become 0.5, 0.5 and 0.
void BoxItem::NormaliseChances(std::vector<ScriptableItemAndChance>& list) {
  float sum = 0.0f;
  for (auto& entry : list) {
    if (sum >= 1.0f) {
      entry.chance = 0.0f;
    } else if (sum + entry.chance > 1.0f) {
      entry.chance = 1.0f - sum;
    }
    sum += entry.chance;
  }
}

// With chances 0.5 and 0.25, a draw of 0.6 picks the second entry and 0.9 picks nothing.
const ScriptableItemAndChance* BoxItem::PrizeFor(float v) const {
  float a = 0.0f;
  for (const auto& entry : listItemChance) {
    if (v > a && v <= a + entry.chance) return &entry;
    a += entry.chance;
  }
  return nullptr;
}

void BoxItem::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex) || std::min(player.health(), player.healthMax()) <= 0) return;
  UsableItem::Use(player, inventoryIndex);
  const ScriptableItemAndChance* prize = PrizeFor(Game::current().random().value());
  const ScriptableItem* prizeTemplate = prize != nullptr ? prize->item.get() : nullptr;
  // Covers both a draw that hit no entry and an entry whose item does not resolve; the box is
  // kept.
  if (prizeTemplate == nullptr) {
    player.ChatMessage("Try again to open " + itemName + ", nothing found", ChatColor());
    return;
  }
  const Item copy(*prizeTemplate);
  // Checked before adding, so a full backpack costs the player neither box nor prize.
  if (!player.InventoryCanAdd(copy, 1)) {
    ShowRefusal(player, "Your backpack is full");
    return;
  }
  player.InventoryAdd(copy, 1);
  player.ChatMessage("You get " + prizeTemplate->itemName + "x" + "1" + " in " + itemName, ChatColor());
  ConsumeOne(player, inventoryIndex);
}

}  // namespace tessera
