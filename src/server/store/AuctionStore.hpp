#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class SqlConnection;

// One listing of the auction house: the stack held out of the seller's inventory, its price in
// gold and the Unix second it ends. The seller is its character id, so a rename changes nothing.
struct StoredListing {
  std::int64_t id = 0;
  std::int64_t sellerId = 0;
  std::string sellerName;  // read from the character; shown, never used to pay
  StoredItemSlot item;
  std::int64_t price = 0;
  std::int64_t ends = 0;
  bool operator==(const StoredListing&) const = default;
};

// The listings of every server sharing the database. A listing leaves once, by its id (bought,
// withdrawn or expired): a second removal finds nothing and fails its settlement.
class AuctionStore {
 public:
  static constexpr std::int64_t kMinPrice = 10;
  static constexpr std::int64_t kMaxPrice = 500000000;
  static constexpr std::size_t kMaxListed = 5000;

  explicit AuctionStore(SqlConnection& db) : db_(db) {}

  static bool IsValid(const StoredListing& listing);

  // The new listing's id; 0 when the seller does not exist or the listing is not valid.
  std::int64_t add(const StoredListing& listing, std::int64_t now);
  // Every listing (the oldest kMaxListed), oldest first.
  std::vector<StoredListing> list();
  std::optional<StoredListing> find(std::int64_t id);
  std::int64_t countBySeller(std::int64_t sellerId);
  // Listings whose end has come by `now`, oldest first.
  std::vector<StoredListing> ended(std::int64_t now, std::size_t limit);
  bool take(std::int64_t id);

 private:
  std::vector<StoredListing> select(const std::string& where, const std::vector<struct SqlArg>& args);

  SqlConnection& db_;
};

}  // namespace tessera
