/*
 * Loads a potion's ranges and applies them when it is drunk. Use turns away bad slots, dead
 * players and wasted potions before it rolls, then restores health and mana, spends one potion
 * and, for a Priest, casts the healing skill.
 */
#include "data/PotionItem.hpp"

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"
#include "data/PlayerClass.hpp"
#include "engine/Game.hpp"

namespace tessera {

void PotionItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  usageHealthMin = r.Int32("usageHealthMin", 0);
  usageHealthMax = r.Int32("usageHealthMax", 0);
  usageManaMin = r.Int32("usageManaMin", 0);
  usageManaMax = r.Int32("usageManaMax", 0);
  usagePetHealth = r.Int32("usagePetHealth", 0);
}

// Each test needs the other minimum to be 0 or less, so a potion with both minimums above 0 is
// never refused, even at full health and mana.
bool PotionItem::WouldBeWasted(const ItemUser& player) const {
  const bool priest = player.currentClass() == static_cast<int>(PlayerClass::Priest);
  if (player.health() >= player.healthMax() && usageHealthMin > 0 && usageManaMin <= 0 && !priest) return true;
  return player.mana() >= player.manaMax() && usageManaMin > 0 && usageHealthMin <= 0;
}

void PotionItem::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex) || player.health() <= 0) return;
  // The base Use runs before the waste test, so it also happens for a potion that is then kept.
  UsableItem::Use(player, inventoryIndex);
  if (WouldBeWasted(player)) return;
  Random& random = Game::current().random();
  const std::int32_t h = random.Range(usageHealthMin, usageHealthMax);
  player.AddHealth(h);
  const std::int32_t m = random.Range(usageManaMin, usageManaMax);
  player.AddMana(m);
  if (h > 0) player.ShowDamageNumber(h, DamageType::Heal);
  if (m > 0) player.ShowDamageNumber(m, DamageType::Mana);
  ItemSlot& slot = player.inventorySlot(inventoryIndex);
  slot.DecreaseAmount(1);
  // A health roll of 0 casts nothing. The potion has already been taken from the stack at this
  // point.
  if (h > 0 && player.currentClass() == static_cast<int>(PlayerClass::Priest)) {
    const std::string animation = player.ApplySkill(kPriestHealSkill);
    if (!animation.empty()) player.PlayAttackAnimation(animation);
  }
  if (slot.amount == 0) player.UpdateInventorySlots();
}

}  // namespace tessera
