#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/ItemSlot.hpp"

namespace tessera {

class Player;

// The bank rules of a player (the server runs them; the bank list is owner-only state): moving
// stacks between inventory and bank, the bank's compaction, merge, swap and sort. The bank list
// holds exactly `inventoryBankSize` slots. Every move checks 1 <= amount <= what the slot holds
// and that the other side can take the whole amount before it changes anything, and answers
// whether something changed.
class PlayerBank {
 public:
  explicit PlayerBank(Player& player) : player_(player) {}

  // The bank's slot count, `inventoryBankSize` (0 without the owner's component).
  static std::int32_t Size(const Player& player);
  // Pads the list with empty slots up to the size; slots past it are kept only while filled
  // (they come back on the next compaction).
  void EnsureSize();

  bool InventoryBankCanAdd(const Item& item, std::int32_t amount) const;
  bool InventoryBankAdd(const Item& item, std::int32_t amount);
  bool MergeItemsBank(std::int32_t fromIndex, std::int32_t toIndex);
  bool SwapItemInventoryBank(std::int32_t fromIndex, std::int32_t toIndex);
  std::int32_t GetBankIndexByName(std::string_view itemName) const;
  // Filled slots move to the front in their order, empty ones follow.
  void UpdateBankInventorySlots();

  bool InventoryToBank(std::int32_t index, std::int32_t amount);
  bool BankToInventory(std::int32_t index, std::int32_t amount);
  // Gaps closed, equal stacks merged, neighbours of one kind by descending name order hash.
  bool SortInventoryBankBasic();

 private:
  std::vector<ItemSlot> slots() const;
  void store(const std::vector<ItemSlot>& slots);

  Player& player_;
};

}  // namespace tessera
