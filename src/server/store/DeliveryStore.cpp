/*
 * Inserts, reads and deletes mailbox rows, with a single SQL statement for each operation. The
 * database assigns an entry's id on insert; `list` hands that id out with the entry, and `take`
 * needs it to delete the row. Entries are checked before they are stored, not when they are read.
 */
#include "server/store/DeliveryStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

// One negative part spoils the whole entry: amount -1 with gold 5 is refused, while amount 0 with
// gold 5 passes.
bool DeliveryStore::IsValid(const StoredDelivery& d) {
  if (d.item.amount < 0 || d.gold < 0 || d.coins < 0) return false;
  return d.item.amount > 0 || d.gold > 0 || d.coins > 0;
}

std::int64_t DeliveryStore::add(std::int64_t characterId, const StoredDelivery& d, std::int64_t now) {
  if (!IsValid(d)) return 0;
  // INSERT ... SELECT adds nothing for a character that is gone, without a second statement.
  SqlRows rows = db_.query(
      "INSERT INTO deliveries (character_id, item_hash, amount, level, rarity, linked, class_attribution, "
      "sell_price, gold, coins, created) SELECT id, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM characters WHERE id = ? "
      "RETURNING id",
      {d.item.itemHash, d.item.amount, d.item.level, static_cast<std::int32_t>(d.item.rarity), d.item.linked,
       static_cast<std::int32_t>(d.item.classAttribution), d.item.sellPrice, d.gold, d.coins, now, characterId});
  // No row comes back when the SELECT found no character.
  return rows.empty() ? 0 : rows.int64(0, 0);
}

std::vector<StoredDelivery> DeliveryStore::list(std::int64_t characterId) {
  SqlRows rows = db_.query(
      "SELECT id, item_hash, amount, level, rarity, linked, class_attribution, sell_price, gold, coins FROM "
      "deliveries "
      "WHERE character_id = ? ORDER BY id LIMIT ?",
      {characterId, static_cast<std::int64_t>(kMaxLoaded)});
  std::vector<StoredDelivery> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Filled by position, so the indexes must follow the column order of the SELECT above.
    StoredItemSlot item{rows.int32(i, 1), rows.int32(i, 2), static_cast<std::uint32_t>(rows.int64(i, 3)),
                        static_cast<std::uint8_t>(rows.int64(i, 4)), rows.int64(i, 5) != 0,
                        static_cast<std::uint8_t>(rows.int64(i, 6)), rows.int64(i, 7)};
    entries.push_back({rows.int64(i, 0), item, rows.int64(i, 8), rows.int64(i, 9)});
  }
  return entries;
}

bool DeliveryStore::take(std::int64_t characterId, std::int64_t deliveryId) {
  // Matching the owner as well keeps a character from removing another's entry by its id. Of two
  // racing calls, one deletes the row and gets true.
  return db_.query("DELETE FROM deliveries WHERE id = ? AND character_id = ?", {deliveryId, characterId}).affected == 1;
}

}  // namespace tessera
