/*
 * Holds the rules usable items share: a level window, a cooldown kept per category, and helpers
 * for slots and refusals. CanUse only asks, and Use starts the cooldown, so an override of Use has
 * to call the base to keep it. Both go through cooldownCategory, which makes them agree on the
 * key.
 */
#include "data/UsableItem.hpp"

#include <algorithm>
#include <cctype>

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"
#include "engine/Game.hpp"

namespace tessera {

const std::string& UsableItem::cooldownCategory() const {
  // Whitespace alone counts as blank, and so does an empty string. The unsigned char parameter
  // matters because isspace is undefined for negative values.
  const bool blank = std::all_of(_cooldownCategory.begin(), _cooldownCategory.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  return blank ? name() : _cooldownCategory;
}

void UsableItem::Read(ContentReader& r) {
  ScriptableItem::Read(r);
  minLevel = r.Int32("minLevel", 0);
  maxLevel = r.Int32("maxLevel", 0);
  cooldown = r.Float("cooldown", 0.0f);
  _cooldownCategory = r.String("cooldownCategory");
}

void UsableItem::ShowRefusal(ItemUser& player, const std::string& text) {
  const Game* game = Game::currentOrNull();
  // Without an active server, or without any game, the popup is shown locally.
  if (game != nullptr && game->serverActive()) {
    player.TargetSoftPopup(text, RefusalColor());
  } else {
    player.ShowSoftPopup(text, RefusalColor());
  }
}

bool UsableItem::CanUse(ItemUser& player, int) const {
  if (player.level() < minLevel) {
    ShowRefusal(player, "lvl " + std::to_string(minLevel) + " is required");
    return false;
  }
  if (maxLevel > 0 && player.level() > maxLevel) {
    ShowRefusal(player, "lvl " + std::to_string(maxLevel) + " max required");
    return false;
  }
  // Any time left refuses the use, and unlike the level checks this shows no popup.
  return player.GetItemCooldown(cooldownCategory()) == 0.0f;
}

void UsableItem::Use(ItemUser& player, int) const {
  // An item without a cooldown leaves one already running in its category untouched.
  if (cooldown > 0.0f) player.SetItemCooldown(cooldownCategory(), cooldown);
}

void UsableItem::OnUsed(ItemUser&) const {}

bool UsableItem::ValidIndex(ItemUser& player, int inventoryIndex) {
  return inventoryIndex >= 0 && inventoryIndex < player.inventoryCount();
}

void UsableItem::ConsumeOne(ItemUser& player, int inventoryIndex, bool refreshWhenEmpty) {
  // The index must have passed ValidIndex before this point.
  ItemSlot& slot = player.inventorySlot(inventoryIndex);
  slot.DecreaseAmount(1);
  if (refreshWhenEmpty && slot.amount == 0) player.UpdateInventorySlots();
}

}  // namespace tessera
