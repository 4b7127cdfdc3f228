/*
 * Changes a player's bank by taking a copy of its slots, editing the copy and writing it back
 * through store. A refused call returns before that write, so the bank keeps its old content. The
 * synced list and the size the player owns can differ in length, so the index checks use the
 * smaller of the two. Moves between bank and inventory write the receiving side first, then take
 * the amount from the source.
 */
#include "economy/PlayerBank.hpp"

#include <algorithm>

#include "data/ScriptableItem.hpp"
#include "engine/Game.hpp"
#include "player/InventoryRules.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"

namespace tessera {

std::int32_t PlayerBank::Size(const Player& player) {
  const PlayerSyncToOwner* owner = player.syncToOwner();
  return owner != nullptr ? std::max(0, owner->inventoryBankSize.get()) : 0;
}

std::vector<ItemSlot> PlayerBank::slots() const {
  const PlayerSyncToOwner* owner = player_.syncToOwner();
  return owner != nullptr ? owner->inventoryBank.items() : std::vector<ItemSlot>{};
}

// Writes only what differs, so unchanged slots cause no list operation: going from 3 slots to 5
// with one of the old ones changed makes one Set and two Adds. Surplus slots are removed from the
// end.
void PlayerBank::store(const std::vector<ItemSlot>& slots) {
  PlayerSyncToOwner* owner = player_.syncToOwner();
  if (owner == nullptr) return;
  SyncList<ItemSlot>& bank = owner->inventoryBank;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i >= bank.size()) {
      bank.Add(slots[i]);
    } else if (!(bank[i] == slots[i])) {
      bank.Set(i, slots[i]);
    }
  }
  while (bank.size() > slots.size()) bank.RemoveAt(bank.size() - 1);
}

// Trimming stops at the last slot that holds something, so no item is lost when the size is too
// small: with Size 6 and an item in the eighth slot, all eight stay. Compact runs first for that
// reason.
void PlayerBank::EnsureSize() {
  std::vector<ItemSlot> s = slots();
  const std::size_t size = static_cast<std::size_t>(Size(player_));
  InventoryRules::Compact(s);
  while (s.size() < size) s.push_back(ItemSlot{});
  while (s.size() > size && s.back().amount <= 0) s.pop_back();
  store(s);
}

bool PlayerBank::InventoryBankCanAdd(const Item& item, std::int32_t amount) const {
  std::vector<ItemSlot> s = slots();
  // Cuts the copy to the usable slots, so that room beyond the owned size does not count. The
  // minimum keeps resize from adding slots.
  s.resize(std::min(s.size(), static_cast<std::size_t>(Size(player_))));
  return InventoryRules::CanAdd(s, item, amount);
}

bool PlayerBank::InventoryBankAdd(const Item& item, std::int32_t amount) {
  std::vector<ItemSlot> s = slots();
  const std::size_t size = std::min(s.size(), static_cast<std::size_t>(Size(player_)));
  // Only the usable slots are offered to Add. With 8 slots and Size 6, slots 0 to 5 may change,
  // while 6 and 7 are written back as they were.
  std::vector<ItemSlot> head(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(size));
  if (!InventoryRules::Add(head, item, amount, &player_.game().log())) return false;
  std::copy(head.begin(), head.end(), s.begin());
  store(s);
  return true;
}

bool PlayerBank::MergeItemsBank(std::int32_t fromIndex, std::int32_t toIndex) {
  std::vector<ItemSlot> s = slots();
  const std::int32_t size = std::min(static_cast<std::int32_t>(s.size()), Size(player_));
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= size || toIndex >= size || fromIndex == toIndex) return false;
  if (!InventoryRules::MergeInto(s[static_cast<std::size_t>(fromIndex)], s[static_cast<std::size_t>(toIndex)])) {
    return false;
  }
  store(s);
  return true;
}

bool PlayerBank::SwapItemInventoryBank(std::int32_t fromIndex, std::int32_t toIndex) {
  std::vector<ItemSlot> s = slots();
  const std::int32_t size = std::min(static_cast<std::int32_t>(s.size()), Size(player_));
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= size || toIndex >= size || fromIndex == toIndex) return false;
  std::swap(s[static_cast<std::size_t>(fromIndex)], s[static_cast<std::size_t>(toIndex)]);
  store(s);
  return true;
}

// Searches the whole list, so the index can lie beyond Size, where merging, swapping and
// withdrawing refuse it.
std::int32_t PlayerBank::GetBankIndexByName(std::string_view itemName) const {
  return InventoryRules::IndexByName(slots(), itemName);
}

void PlayerBank::UpdateBankInventorySlots() {
  std::vector<ItemSlot> s = slots();
  InventoryRules::Compact(s);
  store(s);
}

bool PlayerBank::InventoryToBank(std::int32_t index, std::int32_t amount) {
  if (index < 0 || index >= PlayerInventory::UsableSlots(player_)) return false;
  const ItemSlot slot = player_.inventory[static_cast<std::size_t>(index)];
  // A negative or zero amount would pass "at most what the slot holds" and grow the slot.
  if (slot.amount <= 0 || amount < 1 || amount > slot.amount) return false;
  // The bank is already written when this line passes; all the checks that can refuse the move
  // therefore come before the inventory is touched.
  if (!InventoryBankCanAdd(slot.item, amount) || !InventoryBankAdd(slot.item, amount)) return false;
  PlayerItemUser user(player_);
  ItemSlot& left = user.inventorySlot(index);
  // Moving 3 from a stack of 10 leaves 7; moving all 10 leaves 0, and the inventory slots are then
  // updated before the commit.
  left.amount -= amount;
  if (left.amount == 0) user.UpdateInventorySlots();
  user.Commit();
  return true;
}

bool PlayerBank::BankToInventory(std::int32_t index, std::int32_t amount) {
  std::vector<ItemSlot> s = slots();
  if (index < 0 || index >= std::min(static_cast<std::int32_t>(s.size()), Size(player_))) return false;
  // Refers into the local copy s, so it must not be used once Compact has rearranged that copy.
  ItemSlot& slot = s[static_cast<std::size_t>(index)];
  if (slot.amount <= 0 || amount < 1 || amount > slot.amount) return false;
  PlayerItemUser user(player_);
  if (!user.InventoryCanAdd(slot.item, amount) || !user.InventoryAdd(slot.item, amount)) return false;
  user.Commit();
  slot.amount -= amount;
  if (slot.amount == 0) InventoryRules::Compact(s);
  store(s);
  return true;
}

bool PlayerBank::SortInventoryBankBasic() {
  std::vector<ItemSlot> s = slots();
  const std::vector<ItemSlot> before = s;
  InventoryRules::SortBasic(s, static_cast<std::size_t>(Size(player_)));
  // False means the order was already right and nothing was written, not that sorting failed.
  if (s == before) return false;
  store(s);
  return true;
}

}  // namespace tessera
