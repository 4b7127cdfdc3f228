/*
 * Keeps auction listings in a table, each row holding one item stack with its price and end time.
 * The reads differ only in the clause they hand to select, which joins the seller's current name
 * and turns rows into listings. A listing is checked before it is inserted, and the database's own
 * answer, a returned id or a count of affected rows, tells the caller whether a change took place.
 */
#include "server/store/AuctionStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

bool AuctionStore::IsValid(const StoredListing& l) {
  return l.item.amount >= 1 && l.price >= kMinPrice && l.price <= kMaxPrice && l.sellerId > 0;
}

// The seller's existence is tested by the insert itself: SELECT ... FROM characters yields no row
// for an unknown seller, so nothing is inserted, RETURNING is empty and the result is 0. The id
// and sellerName of the argument are ignored.
std::int64_t AuctionStore::add(const StoredListing& l, std::int64_t now) {
  if (!IsValid(l)) return 0;
  SqlRows rows = db_.query(
      "INSERT INTO auction_listings (seller_id, item_hash, amount, level, rarity, linked, class_attribution, "
      "sell_price, price, created, ends) SELECT id, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM characters WHERE id = ? "
      "RETURNING id",
      {l.item.itemHash, l.item.amount, l.item.level, static_cast<std::int32_t>(l.item.rarity), l.item.linked,
       static_cast<std::int32_t>(l.item.classAttribution), l.item.sellPrice, l.price, now, l.ends, l.sellerId});
  return rows.empty() ? 0 : rows.int64(0, 0);
}

// The text of `where` is joined into the statement, so it carries only fixed SQL and values travel
// in args.
std::vector<StoredListing> AuctionStore::select(const std::string& where, const std::vector<SqlArg>& args) {
  const std::string sql =
      "SELECT a.id, a.seller_id, c.name, a.item_hash, a.amount, a.level, a.rarity, a.linked, a.class_attribution, "
      "a.sell_price, a.price, a.ends FROM auction_listings a JOIN characters c ON c.id = a.seller_id " +
      where;
  SqlRows rows = db_.query(sql, args);
  std::vector<StoredListing> listings;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    StoredItemSlot item{rows.int32(i, 3), rows.int32(i, 4), static_cast<std::uint32_t>(rows.int64(i, 5)),
                        static_cast<std::uint8_t>(rows.int64(i, 6)), rows.int64(i, 7) != 0,
                        static_cast<std::uint8_t>(rows.int64(i, 8)), rows.int64(i, 9)};
    listings.push_back({rows.int64(i, 0), rows.int64(i, 1), rows.text(i, 2), item, rows.int64(i, 10), rows.int64(i, 11)});
  }
  return listings;
}

std::vector<StoredListing> AuctionStore::list() {
  return select("ORDER BY a.id LIMIT ?", {static_cast<std::int64_t>(kMaxListed)});
}

std::optional<StoredListing> AuctionStore::find(std::int64_t id) {
  std::vector<StoredListing> found = select("WHERE a.id = ?", {id});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::int64_t AuctionStore::countBySeller(std::int64_t sellerId) {
  // COUNT(*) yields one row even for a seller without listings, so row 0 can be read without an
  // empty check.
  return db_.query("SELECT COUNT(*) FROM auction_listings WHERE seller_id = ?", {sellerId}).int64(0, 0);
}

std::vector<StoredListing> AuctionStore::ended(std::int64_t now, std::size_t limit) {
  return select("WHERE a.ends <= ? ORDER BY a.id LIMIT ?", {now, static_cast<std::int64_t>(limit)});
}

bool AuctionStore::take(std::int64_t id) {
  return db_.query("DELETE FROM auction_listings WHERE id = ?", {id}).affected == 1;
}

}  // namespace tessera
