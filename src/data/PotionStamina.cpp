/*
 * Sets stamina to 500 and spends one potion, unless the slot is invalid, health is 0 or below, or
 * stamina is already full.
 */
#include "data/PotionStamina.hpp"

#include "data/ItemUser.hpp"

namespace tessera {

void PotionStamina::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex) || player.health() <= 0) return;
  UsableItem::Use(player, inventoryIndex);
  if (player.StaminaPercent() >= 1.0f) return;
  player.SetStamina(kMaxStamina);
  ConsumeOne(player, inventoryIndex);
}

}  // namespace tessera
