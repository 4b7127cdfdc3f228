/*
 * Runs the smith's services: fusing, collecting, finishing early, upgrading and recycling. The
 * methods that touch the bag work on a copy of the usable slots, so a refusal at any check leaves
 * the player untouched. Once all checks pass, an EconomySettlement records the player, the changes
 * are written to the world and Commit stores them or puts them back. The running craft lives in
 * the player's owner-only sync fields: Craft fills them, BuyInstant moves the timer, and WithDraw
 * empties them.
 */
#include "server/economy/CraftService.hpp"

#include <vector>

#include "data/ScriptableItem.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "economy/ShopRules.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "player/InventoryRules.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/EconomySettlement.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

// Copies only the leading slots the player may use now; whatever lies beyond them is neither
// searched nor written back.
std::vector<ItemSlot> usableSlots(const ServerPlayer& p) {
  const auto& all = p.inventory.items();
  return {all.begin(), all.begin() + PlayerInventory::UsableSlots(p)};
}

// Sets only the slots that differ from the bag, so unchanged entries cause no writes to the list.
// The slots must come from usableSlots, since positions in the copy are positions in the bag.
void writeBack(ServerPlayer& p, const std::vector<ItemSlot>& slots) {
  for (std::size_t i = 0; i < slots.size() && i < p.inventory.size(); ++i) {
    const ItemSlot& now = p.inventory[i];
    if (!(now == slots[i]) || now.amount != slots[i].amount || now.item.hash != slots[i].item.hash) p.inventory.Set(i, slots[i]);
  }
}

// Takes `amount` items of an entry, whatever their level or rarity; false (slots unchanged in
// what matters: the caller drops the copy) when fewer are held.
bool removeByName(std::vector<ItemSlot>& slots, std::string_view name, std::int64_t amount) {
  const ScriptableItem* data = ScriptableItem::Find(name);
  // An unknown entry can only satisfy a demand for nothing.
  if (data == nullptr) return amount <= 0;
  const std::int32_t hash = Item(*data).hash;
  for (ItemSlot& s : slots) {
    if (amount <= 0) break;
    if (s.amount <= 0 || s.item.hash != hash) continue;
    // Drains the stacks in bag order: 5 wanted from stacks of 3 and 4 takes 3, then 2, and leaves
    // 2 in the second.
    const std::int64_t take = std::min<std::int64_t>(s.amount, amount);
    s.amount -= static_cast<std::int32_t>(take);
    amount -= take;
  }
  return amount <= 0;
}

bool freeToAct(const ServerPlayer& p) { return p.health() > 0 && PlayerInventory::OperationsAllowed(p); }

const Npc* smithInReach(const ServerPlayer& p) {
  // The cast gives null both for no target and for a target that is not an NPC. Which services
  // this NPC offers is left to the callers.
  const auto* npc = dynamic_cast<const Npc*>(p.target());
  if (npc == nullptr || Vector2::Distance(npc->position2D(), p.position2D()) > ShopRules::kShopReach) return nullptr;
  return npc;
}

// Rebuilds the item from the craft fields, with the sell price worked out last because the level
// and rarity must be in place. An unknown entry gives a default Item, which WithDraw refuses by
// its hash of 0.
Item craftedItem(const PlayerSyncToOwner& o) {
  const ScriptableItem* data = ScriptableItem::Find(o.craftItem.get());
  if (data == nullptr) return Item();
  Item item(*data);
  item.level = o.craftLevel.get();
  item.rarety = o.craftRarity.get();
  item.classAttribution = static_cast<std::uint8_t>(o.craftData0.get());
  item.UpdateSellPrice();
  return item;
}

}  // namespace

// A minimum level of 0 or less means the NPC does not upgrade. Both ends of the range count: a
// smith for 10 to 20 takes levels 10 and 20 but not 21.
const Npc* CraftService::UpgradeSmith(const ServerPlayer& p, std::uint32_t level) {
  const Npc* npc = smithInReach(p);
  if (npc == nullptr || npc->SmithUpdatelvlMin <= 0) return nullptr;
  const auto l = static_cast<std::int64_t>(level);
  return l >= npc->SmithUpdatelvlMin && l <= npc->SmithUpdatelvlMax ? npc : nullptr;
}

const Npc* CraftService::RecycleSmith(const ServerPlayer& p, std::uint32_t level) {
  const Npc* npc = smithInReach(p);
  if (npc == nullptr || npc->SmithRecyclelvlMin <= 0) return nullptr;
  // Widened to a signed 64-bit value so that the unsigned level compares correctly with the
  // smith's limits.
  const auto l = static_cast<std::int64_t>(level);
  return l >= npc->SmithRecyclelvlMin && l <= npc->SmithRecyclelvlMax ? npc : nullptr;
}

bool CraftService::Craft(ServerPlayer& p, std::int32_t index) {
  PlayerSyncToOwner* o = p.syncToOwner();
  // A craftItem that is not empty means a craft is running or waiting to be collected, so there is
  // one at a time.
  if (o == nullptr || !freeToAct(p) || !o->craftItem.get().empty()) return false;
  if (index < 0 || index >= PlayerInventory::UsableSlots(p)) return false;
  // Held by value, because the copies it describes are about to be removed from the slots.
  const ItemSlot chosen = p.inventory[static_cast<std::size_t>(index)];
  std::vector<ItemSlot> slots = usableSlots(p);
  if (chosen.amount < 1 || !CraftRules::CanFuse(slots, chosen.item)) return false;
  const ScriptableItem* data = ScriptableItem::Find(chosen.item.hash);
  if (data == nullptr || !InventoryRules::Remove(slots, chosen.item, CraftRules::kCopies) ||
      !removeByName(slots, CraftRules::kFusionMaterial, SmithCosts::FusionMaterialCount(chosen.item))) {
    return false;
  }
  if (!p.PassesRiskyThrottle()) return false;
  const Item made = CraftRules::Fused(chosen.item);
  // Has to be created before the first change to the player, since its constructor takes the state
  // that a failed Commit returns to.
  EconomySettlement settlement(game_, {&p});
  writeBack(p, slots);
  o->craftItem.set(data->name());
  o->craftRarity.set(made.rarety);
  o->craftLevel.set(made.level);
  o->craftData0.set(made.classAttribution);
  // The wait is fixed here from the rarity and the VIP status of this moment; VIP time gained or
  // lost later does not alter it.
  o->craftTimer.set(p.networkTime() + CraftRules::CraftSeconds(made.rarety, p.isVIP()));
  return settlement.Commit();
}

bool CraftService::WithDraw(ServerPlayer& p) {
  PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr || !freeToAct(p) || o->craftItem.get().empty() || o->craftTimer.get() > p.networkTime()) return false;
  const Item made = craftedItem(*o);
  if (made.hash == 0) return false;
  std::vector<ItemSlot> slots = usableSlots(p);
  // Room is tested on the copy, so when the item does not fit the craft fields are still intact
  // and the player can try again.
  if (!InventoryRules::Add(slots, made, 1)) {
    // The craft stays with the smith until there is room.
    p.TargetSoftPopup(214, 68, 43, "No inventory space");
    return false;
  }
  EconomySettlement settlement(game_, {&p});
  writeBack(p, slots);
  o->craftItem.set("");
  o->craftTimer.set(0.0);
  return settlement.Commit();
}

bool CraftService::BuyInstant(ServerPlayer& p) {
  PlayerSyncToOwner* o = p.syncToOwner();
  if (o == nullptr || p.health() <= 0 || o->craftItem.get().empty()) return false;
  // The price follows the time still left, computed here from the server's own timer.
  const double left = o->craftTimer.get() - p.networkTime();
  const std::int64_t price = CraftRules::PriceInstantCraft(left);
  if (price <= 0 || p.coins.get() < price || !p.PassesRiskyThrottle()) return false;
  EconomySettlement settlement(game_, {&p});
  p.coins.set(p.coins.get() - price);
  // Ends the wait but hands over nothing: the item is still collected through WithDraw, with its
  // check for room.
  o->craftTimer.set(p.networkTime());
  return settlement.Commit();
}

bool CraftService::Upgrade(ServerPlayer& p, std::int32_t index) {
  if (!freeToAct(p) || index < 0 || index >= PlayerInventory::UsableSlots(p)) return false;
  const ItemSlot slot = p.inventory[static_cast<std::size_t>(index)];
  if (slot.amount < 1 || !CraftRules::Upgradable(slot.item) || UpgradeSmith(p, slot.item.level) == nullptr) return false;
  const std::int64_t gold = SmithCosts::UpgradeGoldCost(slot.item);
  const std::uint32_t material = SmithCosts::UpgradeMaterialCount(slot.item);
  // A negative cost refuses the upgrade, as subtracting it would add gold.
  if (gold < 0 || p.gold() < gold) return false;
  std::vector<ItemSlot> slots = usableSlots(p);
  // The material is taken by entry from any usable stacks, and a shortage ends the call before
  // gold or level change.
  if (!removeByName(slots, SmithCosts::UpgradeMaterial(slot.item.rarety), material)) return false;
  if (!p.PassesRiskyThrottle()) return false;
  ItemSlot upgraded = slots[static_cast<std::size_t>(index)];
  upgraded.item.SetLevel(slot.item.level + 1);
  slots[static_cast<std::size_t>(index)] = upgraded;
  EconomySettlement settlement(game_, {&p});
  writeBack(p, slots);
  p.setGold(p.gold() - gold);
  return settlement.Commit();
}

bool CraftService::Recycle(ServerPlayer& p, std::int32_t index, std::int32_t amount) {
  // One item per call; any other amount is refused.
  if (!freeToAct(p) || amount != 1 || index < 0 || index >= PlayerInventory::UsableSlots(p)) return false;
  const ItemSlot slot = p.inventory[static_cast<std::size_t>(index)];
  if (slot.amount < 1 || !CraftRules::Recyclable(slot.item) || RecycleSmith(p, slot.item.level) == nullptr) return false;
  const ScriptableItem* material = ScriptableItem::Find(CraftRules::RecycleMaterial(slot.item));
  if (material == nullptr) return false;
  std::vector<ItemSlot> slots = usableSlots(p);
  // The item leaves the copy before the material is added, so the fit is judged on the bag as it
  // will be afterwards.
  slots[static_cast<std::size_t>(index)].amount -= 1;
  if (!InventoryRules::Add(slots, Item(*material), CraftRules::RecycleAmount(slot.item))) return false;
  if (!p.PassesRiskyThrottle()) return false;
  EconomySettlement settlement(game_, {&p});
  writeBack(p, slots);
  return settlement.Commit();
}

}  // namespace tessera
