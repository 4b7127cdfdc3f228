/*
 * Applies inventory and equipment commands to one player and answers questions about the pieces
 * worn. A command is checked against the player's state and the slot bounds, worked out on copies,
 * and written to the replicated lists only once the rules accept it. Plain moves go through
 * InventoryRules and writeBack, while uses and equipment swaps run through a short-lived
 * PlayerItemUser that commits its own copy when it is destroyed. The worn bags set how many
 * inventory slots count, so a change that could empty or replace a bag is tested with FitsWith
 * before it is stored.
 */
#include "player/PlayerInventory.hpp"

#include <algorithm>

#include "data/EquipmentItem.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableItem.hpp"
#include "data/UsableItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "engine/SideGuard.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/InventoryRules.hpp"
#include "player/Player.hpp"
#include "player/PlayerItemUser.hpp"

namespace tessera {

namespace {

const EquipmentItem* equipmentOf(const ItemSlot& slot) {
  // An emptied slot may still carry an item hash, so the amount is tested as well; a worn bag
  // whose amount fell to 0 gives no capacity.
  if (slot.amount <= 0 || slot.item.hash == 0) return nullptr;
  return dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(slot.item.hash));
}

std::int32_t sizeFrom(const std::vector<ItemSlot>& equipment) {
  std::int64_t size = 0;
  for (const ItemSlot& slot : equipment) {
    // A negative bagSize counts as 0 and cannot take room away from the other bags. The sum is
    // kept in 64 bits so that several large bags cannot overflow before the conversion at the end.
    if (const EquipmentItem* e = equipmentOf(slot)) size += std::max(e->bagSize, 0);
  }
  return SaturatingMath::ToInt32(size);
}

// Writes the slots that differ back into the replicated list, so observers hear of each one.
void writeBack(SyncList<ItemSlot>& list, const std::vector<ItemSlot>& slots) {
  for (std::size_t i = 0; i < slots.size() && i < list.size(); ++i) {
    // The hash is compared on its own too, so a slot whose item changed is written whatever
    // operator== takes into account. Equal slots are skipped and cause no replication.
    if (!(list[i] == slots[i]) || list[i].item.hash != slots[i].item.hash) list.Set(i, slots[i]);
  }
}

std::uint32_t netIdOf(const Player& p) {
  const NetworkIdentity* id = p.gameObject().GetComponent<NetworkIdentity>();
  // A player without an identity yields 0, which matches no recorded killer in TakeLoot.
  return id != nullptr ? id->netId() : 0;
}

}  // namespace

bool PlayerInventory::OperationsAllowed(const Player& player) {
  const std::string& s = player.state();
  return s == "IDLE" || s == "MOVING" || s == "CASTING";
}

std::int32_t PlayerInventory::InventorySize(const Player& player) { return sizeFrom(player.equipment.items()); }

// The smaller of list length and bag capacity: 30 slots with bags for 16 give 16, and 10 slots
// with the same bags give 10. Because of this, an index that passes validInventory can be used on
// the list directly.
int PlayerInventory::UsableSlots(const Player& player) {
  return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(player.inventory.size()),
                                                 InventorySize(player)));
}

bool PlayerInventory::validInventory(int index) const { return index >= 0 && index < UsableSlots(player_); }

bool PlayerInventory::validEquipment(int index) const {
  // Both lists must cover the index, since a slot needs its description as well as its content.
  // PlayerItemUser::equipmentCount uses the same bound, so the two classes agree on which slots
  // exist.
  const auto count = std::min(player_.equipment.size(), player_.equipmentInfo.size());
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Looks only at slots from the new size onwards. With bags of 10 and 6 worn the size is 16; taking
// off the 6 leaves 10, so a stack at index 12 refuses the change while one at index 9 does not.
bool PlayerInventory::FitsWith(const Player&, const std::vector<ItemSlot>& inventory,
                               const std::vector<ItemSlot>& equipment) {
  const std::int64_t size = sizeFrom(equipment);
  for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(size, 0)); i < inventory.size(); ++i) {
    if (inventory[i].amount > 0) return false;
  }
  return true;
}

// Use by slot and use by name share every check: the state, the slot, the template's own
// test (level window, cooldown, where a piece goes). Only a use that ran is announced.
bool PlayerInventory::use(int index, bool bySlot) {
  if (!OperationsAllowed(player_) || player_.health() <= 0 || !validInventory(index)) return false;
  // Copied because the use may shrink or clear the slot, and the announcement below needs the item
  // as it was.
  const ItemSlot before = player_.inventory[static_cast<std::size_t>(index)];
  if (before.amount <= 0) return false;
  const auto* usable = dynamic_cast<const UsableItem*>(ScriptableItem::Find(before.item.hash));
  if (usable == nullptr) return false;
  {
    // The adapter must be gone before the use itself starts. It holds its own copy of the
    // inventory and writes every differing slot back on destruction, so one that lived on would
    // overwrite what UseServerItem changed.
    PlayerItemUser user(player_);
    if (!usable->CanUse(user, index)) return false;
  }
  // An empty optional means the player has no server handling for this item, and the template's
  // own Use runs instead. A value means it was handled, with false for a use that did not happen
  // and so is not announced.
  if (const std::optional<bool> used = player_.UseServerItem(*usable, index)) {
    if (!*used) return false;
  } else {
    PlayerItemUser user(player_);
    usable->Use(user, index);
  }
  (void)bySlot;
  player_.RpcUsedItem(before.item);
  return true;
}

bool PlayerInventory::UseItem(int index) { return use(index, true); }

bool PlayerInventory::UseItemByName(const std::string& name) {
  if (player_.health() <= 0) return false;
  // The search covers the whole list, including slots beyond the bag capacity; use() then refuses
  // an index that lies out there.
  const int index = InventoryRules::IndexByName(player_.inventory.items(), name);
  return index >= 0 && use(index, false);
}

bool PlayerInventory::Unequip(int equipmentIndex) {
  if (!OperationsAllowed(player_) || !validEquipment(equipmentIndex)) return false;
  if (player_.equipment[static_cast<std::size_t>(equipmentIndex)].amount <= 0) return false;
  const std::vector<ItemSlot>& slots = player_.inventory.items();
  const int usable = UsableSlots(player_);
  for (int i = 0; i < usable; ++i) {
    // Trying only the lowest free slot is enough: if that one lies beyond the size left after a
    // bag comes off, every later one does too. With 16 slots, the first ten full and a bag of 6 to
    // remove, the piece would land at index 10 while the new size is 10, so the swap is refused.
    if (slots[static_cast<std::size_t>(i)].amount <= 0) return SwapInventoryEquip(i, equipmentIndex);
  }
  return false;  // a full inventory keeps the piece on
}

bool PlayerInventory::Swap(int from, int to) {
  if (!OperationsAllowed(player_) || !validInventory(from) || !validInventory(to) || from == to) return false;
  std::vector<ItemSlot> slots = player_.inventory.items();
  std::swap(slots[static_cast<std::size_t>(from)], slots[static_cast<std::size_t>(to)]);
  writeBack(player_.inventory, slots);
  return true;
}

bool PlayerInventory::Split(int from, int to, std::int32_t number) {
  // A target of -1 asks for the first free slot. Only the usable part of the list is searched, so
  // the stack cannot be put where the bags give no room.
  if (to == -1) {
    std::vector<ItemSlot> usable(player_.inventory.begin(), player_.inventory.begin() + UsableSlots(player_));
    to = InventoryRules::FirstSpace(usable);
    if (to == -1) {
      player_.TargetSoftPopup(214, 68, 43, "No inventory space");
      return false;
    }
  }
  player_.game().log().info("Split here " + std::to_string(from) + " to " + std::to_string(to));
  if (!OperationsAllowed(player_) || !validInventory(from) || !validInventory(to)) return false;
  // The rule works on a copy, so a refusal leaves the replicated list as it was; on success
  // writeBack sends just the slots that differ.
  std::vector<ItemSlot> slots = player_.inventory.items();
  if (!InventoryRules::Split(slots, from, to, number)) return false;
  writeBack(player_.inventory, slots);
  return true;
}

bool PlayerInventory::Merge(int from, int to) {
  if (!OperationsAllowed(player_) || !validInventory(from) || !validInventory(to)) return false;
  std::vector<ItemSlot> slots = player_.inventory.items();
  if (!InventoryRules::Merge(slots, from, to)) return false;
  writeBack(player_.inventory, slots);
  return true;
}

bool PlayerInventory::SwapInventoryEquip(int inventoryIndex, int equipmentIndex) {
  if (!RequireServer("System.Void Player::SwapInventoryEquip(System.Int32,System.Int32)")) return false;
  if (!OperationsAllowed(player_) || !validInventory(inventoryIndex) || !validEquipment(equipmentIndex)) return false;
  // The adapter's swap returns nothing, so the outcome is read by comparing the inventory before
  // and after. The inner scope matters: the adapter writes its slots when it is destroyed, and a
  // comparison made earlier would find no change.
  const std::vector<ItemSlot> before = player_.inventory.items();
  {
    PlayerItemUser user(player_);
    user.SwapInventoryEquip(inventoryIndex, equipmentIndex);
  }
  return !(before == player_.inventory.items());
}

bool PlayerInventory::MergeInventoryEquip(int inventoryIndex, int equipmentIndex) {
  if (!RequireServer("System.Void Player::MergeInventoryEquip(System.Int32,System.Int32)")) return false;
  if (!OperationsAllowed(player_) || !validInventory(inventoryIndex) || !validEquipment(equipmentIndex)) return false;
  // Both slots are copies, and neither list is touched unless MergeInto accepts. After that both
  // must be stored, or items would be doubled or lost.
  ItemSlot source = player_.inventory[static_cast<std::size_t>(inventoryIndex)];
  ItemSlot target = player_.equipment[static_cast<std::size_t>(equipmentIndex)];
  if (!InventoryRules::MergeInto(source, target)) return false;
  player_.inventory.Set(static_cast<std::size_t>(inventoryIndex), source);
  player_.equipment.Set(static_cast<std::size_t>(equipmentIndex), target);
  return true;
}

bool PlayerInventory::MergeEquipInventory(int equipmentIndex, int inventoryIndex) {
  if (!OperationsAllowed(player_) || !validInventory(inventoryIndex) || !validEquipment(equipmentIndex)) return false;
  ItemSlot source = player_.equipment[static_cast<std::size_t>(equipmentIndex)];
  ItemSlot target = player_.inventory[static_cast<std::size_t>(inventoryIndex)];
  if (!InventoryRules::MergeInto(source, target)) return false;
  // If the merge takes the last piece out of an equipment slot, that slot stops counting towards
  // the size. The equipment is therefore tried out on a copy, before either list is written.
  std::vector<ItemSlot> equipment = player_.equipment.items();
  equipment[static_cast<std::size_t>(equipmentIndex)] = source;
  if (!FitsWith(player_, player_.inventory.items(), equipment)) return false;  // a bag emptied
  player_.equipment.Set(static_cast<std::size_t>(equipmentIndex), source);
  player_.inventory.Set(static_cast<std::size_t>(inventoryIndex), target);
  return true;
}

// The loot of a dead monster goes to whoever has the right to it (its killer), from next to
// it, and only as a whole stack.
bool PlayerInventory::TakeLoot(int lootIndex) {
  if (!OperationsAllowed(player_) || player_.health() <= 0) return false;
  Entity* monster = player_.target();
  if (monster == nullptr || !monster->isMonster() || monster->health() > 0) return false;
  // A monster at exactly kLootReach is still in reach; only a greater distance refuses.
  if (Vector2::Distance(monster->position2D(), player_.position2D()) > kLootReach) return false;
  // A killerNetID of 0 means no killer is recorded, and then any player who passes the other
  // checks may take the loot.
  if (monster->killerNetID != 0 && monster->killerNetID != netIdOf(player_)) return false;
  if (lootIndex < 0 || static_cast<std::size_t>(lootIndex) >= monster->inventory.size()) return false;
  ItemSlot loot = monster->inventory[static_cast<std::size_t>(lootIndex)];
  if (loot.amount <= 0) return false;
  // Add sees only the usable slots, so loot cannot land beyond the bag capacity. writeBack stops
  // at the end of this shorter list and leaves the later slots alone.
  std::vector<ItemSlot> slots(player_.inventory.begin(), player_.inventory.begin() + UsableSlots(player_));
  if (!InventoryRules::Add(slots, loot.item, loot.amount, &player_.game().log())) return false;
  writeBack(player_.inventory, slots);
  // The monster's slot is emptied only after the inventory has taken the stack, so a refused
  // pickup leaves the loot in place. The slot itself stays in the list, which keeps the indices of
  // the remaining loot valid.
  loot.amount = 0;
  monster->inventory.Set(static_cast<std::size_t>(lootIndex), loot);
  return true;
}

bool PlayerInventory::Sort() {
  if (!OperationsAllowed(player_)) return false;
  std::vector<ItemSlot> slots = player_.inventory.items();
  InventoryRules::Sort(slots, static_cast<std::size_t>(UsableSlots(player_)));
  // An inventory already in order counts as no change, so nothing is written and the answer is
  // false.
  if (slots == player_.inventory.items()) return false;
  writeBack(player_.inventory, slots);
  return true;
}

int PlayerInventory::GetEquipmentIndexByName(const Player& player, std::string_view name) {
  return InventoryRules::IndexByName(player.equipment.items(), name);
}

// Takes the first occupied slot in list order whose template is a WeaponItem, or -1 when there is
// none. GetEquippedWeaponCategory relies on that -1 to answer with an empty string.
int PlayerInventory::GetEquippedWeaponIndex(const Player& player) {
  for (std::size_t i = 0; i < player.equipment.size(); ++i) {
    const ItemSlot& slot = player.equipment[i];
    if (slot.amount > 0 && dynamic_cast<const WeaponItem*>(ScriptableItem::Find(slot.item.hash)) != nullptr) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string PlayerInventory::GetEquippedWeaponCategory(const Player& player) {
  const int index = GetEquippedWeaponIndex(player);
  if (index < 0) return "";
  return equipmentOf(player.equipment[static_cast<std::size_t>(index)])->category;
}

// Compares the category exactly and returns the first match, or -1. Empty slots and items that are
// not equipment come back from equipmentOf as null and are passed over.
int PlayerInventory::GetEquipmentCategoryIndex(const Player& player, std::string_view category) {
  for (std::size_t i = 0; i < player.equipment.size(); ++i) {
    const EquipmentItem* e = equipmentOf(player.equipment[i]);
    if (e != nullptr && e->category == category) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessera
