#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/ItemSlot.hpp"

namespace tessera {

class Log;

// The list rules of an inventory, on a plain list of slots: what every entity's inventory
// answers (counts, finds, adds, removes) and what a player does with it (split, merge,
// compaction, sorting). Amount 0 is an empty slot that keeps its item record. None of these
// trusts its arguments: a bad index or amount changes nothing and answers false.
class InventoryRules {
 public:
  using Slots = std::vector<ItemSlot>;

  static int SlotsFree(const Slots& slots);
  static int SlotsOccupied(const Slots& slots);
  static std::int64_t Count(const Slots& slots, const Item& item);
  static std::int64_t AmmoCount(const Slots& slots);
  static std::int64_t CountByName(const Slots& slots, std::string_view name);
  static int IndexByName(const Slots& slots, std::string_view name);
  static int FirstSpace(const Slots& slots);

  // The stack size of an item's template; 0 for an item the catalogue does not know.
  static std::int32_t MaxStack(const Item& item);
  static bool CanAdd(const Slots& slots, const Item& item, std::int32_t amount);
  // Tops up equal stacks in slot order, then fills empty slots; nothing changes when the whole
  // amount does not fit.
  static bool Add(Slots& slots, const Item& item, std::int32_t amount, Log* log = nullptr);
  // Takes from equal stacks in slot order; what was taken stays taken when the total is short.
  static bool Remove(Slots& slots, const Item& item, std::int32_t amount);
  // Takes the whole amount from the first slot of that entry holding at least that much, and
  // compacts when the slot runs empty.
  static bool DecreaseByName(Slots& slots, std::string_view name, std::int32_t amount);

  // Occupied slots move to the front in their order; empty slots follow.
  static void Compact(Slots& slots);
  // `number` of `from` into the empty slot `to`; the source keeps at least one.
  static bool Split(Slots& slots, int from, int to, std::int32_t number);
  // `to` takes from `from` as much as fits; both non-empty and equal.
  static bool Merge(Slots& slots, int from, int to);
  // Moves as much as fits from one slot into another equal, non-empty one (the lists may differ).
  static bool MergeInto(ItemSlot& source, ItemSlot& target);

  // Potions, then equipment, then warp scrolls, then everything else; no gaps, equal stacks
  // merged, neighbours of one kind in descending name order hash. Only the first `size` slots
  // take part.
  static void Sort(Slots& slots, std::size_t size);
  // Gaps closed, neighbours of one kind ordered and merged.
  static void SortBasic(Slots& slots, std::size_t size);
  static std::int32_t NameOrderHash(std::string_view utf8);

 private:
  static bool ValidIndex(const Slots& slots, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < slots.size();
  }
};

}  // namespace tessera
