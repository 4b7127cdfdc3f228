/*
 * Trades with NPC shops: Buy takes one of the shop's bundles for gold and gems, Sell gives up part
 * or all of a stack for gold. Both work out the new inventory on a copy of the usable slots and
 * write back only what changed. The EconomySettlement is created before the first change and
 * committed after the last, and success is logged or told to the player only after the commit.
 */
#include "server/economy/ShopService.hpp"

#include <vector>

#include "data/ScriptableItem.hpp"
#include "economy/ShopRules.hpp"
#include "engine/Color.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "player/InventoryRules.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/EconomySettlement.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

// A copy, so a trial that fails leaves the player untouched. Slots beyond the usable ones are left
// out and so can neither receive nor lose goods.
std::vector<ItemSlot> usableSlots(const ServerPlayer& p) {
  const auto& all = p.inventory.items();
  return {all.begin(), all.begin() + PlayerInventory::UsableSlots(p)};
}

// Sets only slots that differ, so a purchase that tops up one stack sets one slot. Amount and hash
// are compared besides the item slot's own equality.
void writeBack(ServerPlayer& p, const std::vector<ItemSlot>& slots) {
  for (std::size_t i = 0; i < slots.size() && i < p.inventory.size(); ++i) {
    const ItemSlot& now = p.inventory[i];
    if (!(now == slots[i]) || now.amount != slots[i].amount || now.item.hash != slots[i].item.hash) p.inventory.Set(i, slots[i]);
  }
}

bool freeToTrade(const ServerPlayer& p) { return p.health() > 0 && PlayerInventory::OperationsAllowed(p); }

}  // namespace

// The shop is the player's current target, not something the request names. No target, or one that
// is not an Npc, makes the cast null.
const Npc* ShopService::ShopInReach(const ServerPlayer& p) {
  const auto* npc = dynamic_cast<const Npc*>(p.target());
  if (npc == nullptr || !npc->sellsItems()) return nullptr;
  if (Vector2::Distance(npc->position2D(), p.position2D()) > ShopRules::kShopReach) return nullptr;
  return npc;
}

// The index counts in the shop's list, not in the inventory, and the amount is the bundle's own,
// so the player chooses neither amount nor price.
bool ShopService::Buy(ServerPlayer& p, std::int32_t index) {
  const Npc* shop = ShopInReach(p);
  if (!freeToTrade(p) || shop == nullptr) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= shop->saleItems.size()) return false;
  const ScriptableItemSell& entry = shop->saleItems[static_cast<std::size_t>(index)];
  const ScriptableItem* data = entry.item.get();
  if (data == nullptr || entry.amount < 1) return false;
  const ShopRules::Price price = ShopRules::BundlePrice(*data, entry.amount);
  if (!ShopRules::CanAfford(price, p.gold(), p.coins.get())) return false;
  std::vector<ItemSlot> slots = usableSlots(p);
  // Tried on the copy: if the bundle does not fit, the copy is dropped and nothing was paid.
  if (!InventoryRules::Add(slots, Item(*data), entry.amount)) return false;
  // Asked after the other checks, so a request they refuse never reaches the throttle.
  if (!p.PassesRiskyThrottle()) return false;
  EconomySettlement settlement(game_, {&p});
  writeBack(p, slots);
  p.setGold(p.gold() - price.gold);
  p.coins.set(p.coins.get() - price.gems);
  if (!settlement.Commit()) return false;
  game_.log().info(p.nameShow.get() + " bought " + std::to_string(entry.amount) + "x" + data->name() + " for " +
                   std::to_string(price.gold) + " gold and " + std::to_string(price.gems) + " gems");
  return true;
}

bool ShopService::Sell(ServerPlayer& p, std::int32_t index, std::int32_t amount) {
  if (!freeToTrade(p) || ShopInReach(p) == nullptr) return false;
  if (index < 0 || index >= PlayerInventory::UsableSlots(p)) return false;
  // Copied, because the price comes from this very item and its slot changes below.
  const ItemSlot slot = p.inventory[static_cast<std::size_t>(index)];
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  if (slot.amount < 1 || data == nullptr || !data->sellable) return false;
  if (amount < 1 || amount > slot.amount) return false;
  const std::int64_t total = ShopRules::SaleTotal(slot.item.sellPrice, amount);
  std::int64_t gold = 0;
  // Refused rather than capped when the purse would overflow, so no goods are given up for less
  // than their price. The sum is kept for setGold.
  if (__builtin_add_overflow(p.gold(), total, &gold)) return false;
  if (!p.PassesRiskyThrottle()) return false;
  EconomySettlement settlement(game_, {&p});
  std::vector<ItemSlot> slots = usableSlots(p);
  slots[static_cast<std::size_t>(index)].amount -= amount;
  // Selling 2 of 5 leaves 3 in place; selling 5 of 5 empties the slot, and only then are the slots
  // compacted.
  if (slots[static_cast<std::size_t>(index)].amount == 0) InventoryRules::Compact(slots);
  writeBack(p, slots);
  p.setGold(gold);
  if (!settlement.Commit()) return false;
  PlayerItemUser(p).ChatMessage("You sell " + std::to_string(amount) + "x" + data->itemName + " for " +
                                    std::to_string(total) + " golds",
                                Color::FromBytes(250, 226, 93));
  return true;
}

}  // namespace tessera
