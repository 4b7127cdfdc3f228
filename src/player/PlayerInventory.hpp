#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/ItemSlot.hpp"

namespace tessera {

class Player;

// The server's rules of a player's inventory and equipment, one per command. Each checks
// everything first (the player's state, every index, every amount) and then makes the whole
// change at once; a refusal changes nothing and is silent unless the game says otherwise.
// Each answers whether it changed anything, so the server knows what to commit.
class PlayerInventory {
 public:
  explicit PlayerInventory(Player& player) : player_(player) {}

  // "IDLE", "MOVING" or "CASTING": not while trading, crafting, stunned or dead.
  static bool OperationsAllowed(const Player& player);
  // The sum of the capacities of the worn bags; without a bag it is 0.
  static std::int32_t InventorySize(const Player& player);
  // Slots a command may name: those of the list that lie within the size.
  static int UsableSlots(const Player& player);

  bool UseItem(int index);
  bool UseItemByName(const std::string& name);
  bool Unequip(int equipmentIndex);
  bool Swap(int from, int to);
  bool Split(int from, int to, std::int32_t number);
  bool Merge(int from, int to);
  bool SwapInventoryEquip(int inventoryIndex, int equipmentIndex);
  bool MergeInventoryEquip(int inventoryIndex, int equipmentIndex);
  bool MergeEquipInventory(int equipmentIndex, int inventoryIndex);
  bool TakeLoot(int lootIndex);
  bool Sort();

  // Queries over the worn pieces.
  static int GetEquipmentIndexByName(const Player& player, std::string_view name);
  static int GetEquippedWeaponIndex(const Player& player);
  static std::string GetEquippedWeaponCategory(const Player& player);
  static int GetEquipmentCategoryIndex(const Player& player, std::string_view category);

  // Whether the inventory still holds everything after the worn pieces change to `equipment`:
  // no occupied slot may lie beyond the size the new bags give.
  static bool FitsWith(const Player& player, const std::vector<ItemSlot>& inventory,
                       const std::vector<ItemSlot>& equipment);

  static constexpr float kLootReach = 4.0f;  // as far as a ground item may be picked up

 private:
  bool validInventory(int index) const;
  bool validEquipment(int index) const;
  bool use(int index, bool bySlot);

  Player& player_;
};

}  // namespace tessera
