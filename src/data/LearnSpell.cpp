/*
 * Teaches an extra spell by its index and uses up one item, provided the spell is not yet known.
 */
#include "data/LearnSpell.hpp"

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"

namespace tessera {

void LearnSpell::Read(ContentReader& r) {
  UsableItem::Read(r);
  spellExtra = r.UInt8("spellExtra", 0);
}

void LearnSpell::Use(ItemUser& player, int inventoryIndex) const {
  // Already known: nothing happens, not even the cooldown.
  if (!ValidIndex(player, inventoryIndex) || player.HasExtraSpell(spellExtra)) return;
  player.LearnExtraSpell(spellExtra);
  ConsumeOne(player, inventoryIndex, false);
  player.ChatMessage("You learn a new spell", ChatColor());
  // Refreshes the inventory only when consuming the item brought the amount to exactly zero.
  if (player.inventorySlot(inventoryIndex).amount == 0) player.UpdateInventorySlots();
}

}  // namespace tessera
