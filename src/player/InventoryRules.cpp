/*
 * Counts, adds, removes, compacts and sorts items directly on a vector of slots, with no state of
 * its own. Stack size, name and class come from the template found by the item's hash; an unknown
 * item gets stack size 0, which CanAdd and MergeInto refuse. Add asks CanAdd first, so it writes
 * nothing when the amount does not fit. Sort builds on SortBasic, which repeats Compact, ordering
 * and MergeInto until no merge happens. Emptied slots keep their item record, so test the amount
 * before trusting the item.
 */
#include "player/InventoryRules.hpp"

#include <algorithm>
#include <typeinfo>

#include "data/AmmoItem.hpp"
#include "data/EquipmentItem.hpp"
#include "data/PotionItem.hpp"
#include "data/ScriptableItem.hpp"
#include "data/WarpItem.hpp"
#include "engine/Log.hpp"

namespace tessera {

namespace {

const ScriptableItem* templateOf(const ItemSlot& slot) { return ScriptableItem::Find(slot.item.hash); }

bool occupied(const ItemSlot& slot) { return slot.amount > 0; }

bool named(const ItemSlot& slot, std::string_view name) {
  const ScriptableItem* t = templateOf(slot);
  return t != nullptr && t->name() == name;
}

// Two templates are of one kind when they are of exactly the same class.
bool sameKind(const ItemSlot& a, const ItemSlot& b) {
  const ScriptableItem* x = templateOf(a);
  const ScriptableItem* y = templateOf(b);
  // Two unknown items count as one kind, an unknown and a known one do not. typeid on a null
  // pointer's target would throw, so this check comes first.
  if (x == nullptr || y == nullptr) return x == y;
  return typeid(*x) == typeid(*y);
}

std::int32_t orderHashOf(const ItemSlot& slot) {
  const ScriptableItem* t = templateOf(slot);
  return t == nullptr ? InventoryRules::NameOrderHash("") : InventoryRules::NameOrderHash(t->name());
}

// Unlike sameKind, the cast also accepts classes derived from Kind; a missing template gives
// false.
template <class Kind>
bool isKind(const ItemSlot& slot) {
  return dynamic_cast<const Kind*>(templateOf(slot)) != nullptr;
}

// Decodes the UTF-8 text into UTF-16 units, the units the order hash walks.
std::vector<std::uint16_t> utf16Units(std::string_view s) {
  std::vector<std::uint16_t> units;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    // The lead byte tells how many continuation bytes follow, -1 when it cannot lead. ASCII gives
    // 0, which leaves `ok` false, so plain characters are stored by the same branch as malformed
    // bytes.
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    std::uint32_t cp = b0;
    bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < s.size();
    if (ok) {
      cp = b0 & (0x3Fu >> extra);
      for (int k = 1; k <= extra && ok; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
        ok = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3Fu);
      }
    }
    if (!ok) {
      units.push_back(b0);  // a malformed byte counts as itself
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (cp >= 0x10000) {
      // Beyond 16 bits a code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
      // which gives 0xD83D and 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800u + (cp >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00u + (cp & 0x3FFu)));
    } else {
      units.push_back(static_cast<std::uint16_t>(cp));
    }
  }
  return units;
}

}  // namespace

int InventoryRules::SlotsFree(const Slots& slots) {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const ItemSlot& s) { return s.amount == 0; }));
}

int InventoryRules::SlotsOccupied(const Slots& slots) {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), occupied));
}

std::int64_t InventoryRules::Count(const Slots& slots, const Item& item) {
  std::int64_t total = 0;
  for (const ItemSlot& s : slots) {
    if (occupied(s) && s.item == item) total += s.amount;
  }
  return total;
}

std::int64_t InventoryRules::AmmoCount(const Slots& slots) {
  std::int64_t total = 0;
  for (const ItemSlot& s : slots) {
    if (occupied(s) && isKind<AmmoItem>(s)) total += s.amount;
  }
  return total;
}

std::int64_t InventoryRules::CountByName(const Slots& slots, std::string_view name) {
  std::int64_t total = 0;
  for (const ItemSlot& s : slots) {
    if (occupied(s) && named(s, name)) total += s.amount;
  }
  return total;
}

int InventoryRules::IndexByName(const Slots& slots, std::string_view name) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (occupied(slots[i]) && named(slots[i], name)) return static_cast<int>(i);
  }
  return -1;
}

int InventoryRules::FirstSpace(const Slots& slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].amount == 0) return static_cast<int>(i);
  }
  return -1;
}

std::int32_t InventoryRules::MaxStack(const Item& item) {
  const ScriptableItem* t = ScriptableItem::Find(item.hash);
  return t == nullptr ? 0 : std::max(t->maxStack, 0);
}

// Subtracts the room of each slot until the amount is covered. With stack size 10, one equal stack
// of 7 and one empty slot, 12 fits: 12 - 3 leaves 9, and 9 - 10 is below 0.
bool InventoryRules::CanAdd(const Slots& slots, const Item& item, std::int32_t amount) {
  const std::int64_t stack = MaxStack(item);
  if (stack <= 0 || amount <= 0) return false;
  std::int64_t left = amount;
  for (const ItemSlot& slot : slots) {
    if (slot.amount != 0 && slot.item == item) {
      // A stack above its limit offers no room; without the floor of 0 it would raise `left`.
      left -= std::max<std::int64_t>(0, stack - slot.amount);
    } else if (slot.amount == 0) {
      left -= stack;
    }
    if (left <= 0) return true;
  }
  return false;
}

bool InventoryRules::Add(Slots& slots, const Item& item, std::int32_t amount, Log* log) {
  if (!CanAdd(slots, item, amount)) return false;
  std::int32_t left = amount;
  for (ItemSlot& slot : slots) {
    if (left <= 0) break;
    if (slot.amount != 0 && slot.item == item) left -= slot.IncreaseAmount(left);
  }
  const std::int32_t stack = MaxStack(item);
  for (ItemSlot& slot : slots) {
    if (left <= 0) break;
    if (slot.amount != 0) continue;
    const std::int32_t put = std::min(left, stack);
    slot = ItemSlot(item, put);
    left -= put;
  }
  if (left <= 0) return true;
  if (log != nullptr) log->error("inventory add failed: " + item.name() + " " + std::to_string(left));
  return false;
}

// A slot emptied here stays where it is: no compaction follows, unlike in DecreaseByName.
bool InventoryRules::Remove(Slots& slots, const Item& item, std::int32_t amount) {
  if (amount <= 0) return false;
  std::int32_t left = amount;
  for (ItemSlot& slot : slots) {
    if (occupied(slot) && slot.item == item) left -= slot.DecreaseAmount(left);
    if (left <= 0) return true;
  }
  return false;
}

bool InventoryRules::DecreaseByName(Slots& slots, std::string_view name, std::int32_t amount) {
  if (amount <= 0) return false;
  // One slot must cover the whole amount: with stacks of 3 and 5, a request for 4 leaves 3 and 1,
  // while 6 fails and changes nothing.
  for (ItemSlot& slot : slots) {
    if (!occupied(slot) || slot.amount < amount || !named(slot, name)) continue;
    slot.amount -= amount;
    // Compact moves slots under this loop, so the method must return right after it.
    if (slot.amount == 0) Compact(slots);
    return true;
  }
  return false;
}

void InventoryRules::Compact(Slots& slots) {
  std::size_t write = 0;
  for (std::size_t read = 0; read < slots.size(); ++read) {
    if (!occupied(slots[read])) continue;
    // Without this check a slot already in place would have its own amount zeroed. Amounts 0, 4,
    // 0, 2 become 4, 2, 0, 0.
    if (read != write) {
      slots[write] = slots[read];
      slots[read].amount = 0;  // the vacated slot keeps the record of what left it
    }
    ++write;
  }
}

bool InventoryRules::Split(Slots& slots, int from, int to, std::int32_t number) {
  if (!ValidIndex(slots, from) || !ValidIndex(slots, to) || from == to) return false;
  ItemSlot& source = slots[static_cast<std::size_t>(from)];
  ItemSlot& target = slots[static_cast<std::size_t>(to)];
  if (source.amount < 2 || target.amount != 0 || number < 1 || number >= source.amount) return false;
  source.amount -= number;
  target = ItemSlot(source.item, number);
  return true;
}

bool InventoryRules::MergeInto(ItemSlot& source, ItemSlot& target) {
  if (!occupied(source) || !occupied(target) || !(source.item == target.item)) return false;
  if (MaxStack(target.item) <= 0) return false;
  const std::int32_t moved = target.IncreaseAmount(source.amount);
  source.amount -= moved;
  return moved > 0;
}

bool InventoryRules::Merge(Slots& slots, int from, int to) {
  // Equal indexes are refused because source and target would be one slot, topped up from itself.
  if (!ValidIndex(slots, from) || !ValidIndex(slots, to) || from == to) return false;
  return MergeInto(slots[static_cast<std::size_t>(from)], slots[static_cast<std::size_t>(to)]);
}

std::int32_t InventoryRules::NameOrderHash(std::string_view utf8) {
  std::uint32_t a = 5381;
  std::uint32_t b = 5381;
  const std::vector<std::uint16_t> units = utf16Units(utf8);
  // Even units feed `a`, odd ones `b`, and a zero unit ends the walk. Unsigned arithmetic lets
  // overflow wrap; the final cast makes the order a signed one.
  for (std::size_t i = 0; i < units.size(); i += 2) {
    if (units[i] == 0) break;
    a = (a * 33u) ^ units[i];
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    b = (b * 33u) ^ units[i + 1];
  }
  return static_cast<std::int32_t>(a + b * 1566083941u);
}

// Equivalent to walking the neighbours and starting over after each exchange or merge: every
// exchange stays inside a run of one kind, so each run ends sorted (stable, descending), and a
// merge only empties a slot inside its run, which the next compaction closes.
void InventoryRules::SortBasic(Slots& slots, std::size_t size) {
  const std::size_t n = std::min(size, slots.size());
  // Compact walks a whole vector, so the work is done on a copy of the first n slots; otherwise
  // items beyond `size` would be pulled forward.
  Slots head(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t guard = 0; guard <= n * n + 1; ++guard) {
    Compact(head);
    for (std::size_t i = 0; i < n && occupied(head[i]);) {
      std::size_t j = i + 1;
      while (j < n && occupied(head[j]) && sameKind(head[j], head[i])) ++j;
      std::stable_sort(head.begin() + static_cast<std::ptrdiff_t>(i), head.begin() + static_cast<std::ptrdiff_t>(j),
                       [](const ItemSlot& x, const ItemSlot& y) { return orderHashOf(x) > orderHashOf(y); });
      i = j;
    }
    bool merged = false;
    for (std::size_t i = 1; i < n && !merged; ++i) {
      // An equal hash only picks candidates: MergeInto still compares the items and reports false
      // when the target is full, which lets the outer loop end.
      if (occupied(head[i]) && occupied(head[i - 1]) && orderHashOf(head[i]) == orderHashOf(head[i - 1])) {
        merged = MergeInto(head[i], head[i - 1]);
      }
    }
    if (!merged) break;
  }
  std::copy(head.begin(), head.end(), slots.begin());
}

void InventoryRules::Sort(Slots& slots, std::size_t size) {
  const std::size_t n = std::min(size, slots.size());
  SortBasic(slots, n);
  using Test = bool (*)(const ItemSlot&);
  // The last pass wins the front, so the kinds run in reverse of the final order. From other,
  // warp, potion the first pass makes warp, other, potion, and the last one moves the potion up
  // twice: potion, warp, other.
  for (Test kind : {Test(&isKind<WarpItem>), Test(&isKind<EquipmentItem>), Test(&isKind<PotionItem>)}) {
    // Each exchange moves one item of the kind ahead of one that is not: the walk ends.
    for (std::size_t i = 1; i < n;) {
      const ItemSlot& here = slots[i];
      const ItemSlot& before = slots[i - 1];
      if (occupied(here) && kind(here) && occupied(before) && !kind(before)) {
        std::swap(slots[i], slots[i - 1]);
        SortBasic(slots, n);
        // SortBasic may have moved or merged slots before this point, so the walk restarts.
        i = 1;
      } else {
        ++i;
      }
    }
  }
}

}  // namespace tessera
