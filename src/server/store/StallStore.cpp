/*
 * Keeps the stacks on characters' stalls as rows of stall_entries. add() puts a row in and returns
 * its id, list() reads a character's rows back, and take() deletes one. The row count of that
 * DELETE decides who gets the stack: of two callers taking the same entry, only one sees 1.
 */
#include "server/store/StallStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

bool StallStore::IsValid(const StoredStallEntry& e) { return e.item.amount >= 1 && e.gold >= 0 && e.coins >= 0; }

std::int64_t StallStore::add(std::int64_t characterId, const StoredStallEntry& e) {
  if (!IsValid(e)) return 0;
  // Selecting from characters makes a missing character insert no row, so the caller gets 0 rather
  // than a foreign key error. Generated ids start at 1, which leaves 0 free for this.
  SqlRows rows = db_.query(
      "INSERT INTO stall_entries (character_id, item_hash, amount, level, rarity, linked, class_attribution, "
      "sell_price, gold, coins) SELECT id, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM characters WHERE id = ? RETURNING id",
      {e.item.itemHash, e.item.amount, e.item.level, static_cast<std::int32_t>(e.item.rarity), e.item.linked,
       static_cast<std::int32_t>(e.item.classAttribution), e.item.sellPrice, e.gold, e.coins, characterId});
  return rows.empty() ? 0 : rows.int64(0, 0);
}

std::vector<StoredStallEntry> StallStore::list(std::int64_t characterId) {
  // Ordering by id before the limit keeps the 256 oldest entries.
  SqlRows rows = db_.query(
      "SELECT id, item_hash, amount, level, rarity, linked, class_attribution, sell_price, gold, coins FROM "
      "stall_entries WHERE character_id = ? ORDER BY id LIMIT ?",
      {characterId, static_cast<std::int64_t>(kMaxLoaded)});
  std::vector<StoredStallEntry> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Column 0 is the entry's id, so the item starts at 1. The level is read as 64 bits because it
    // may reach 4294967295.
    StoredItemSlot item{rows.int32(i, 1), rows.int32(i, 2), static_cast<std::uint32_t>(rows.int64(i, 3)),
                        static_cast<std::uint8_t>(rows.int64(i, 4)), rows.int64(i, 5) != 0,
                        static_cast<std::uint8_t>(rows.int64(i, 6)), rows.int64(i, 7)};
    entries.push_back({rows.int64(i, 0), item, rows.int64(i, 8), rows.int64(i, 9)});
  }
  return entries;
}

bool StallStore::take(std::int64_t characterId, std::int64_t entryId) {
  return db_.query("DELETE FROM stall_entries WHERE id = ? AND character_id = ?", {entryId, characterId}).affected == 1;
}

}  // namespace tessera
