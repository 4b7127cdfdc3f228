#pragma once

#include <cstdint>
#include <vector>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class SqlConnection;

// Characters' mailboxes. An entry is added for a character wherever it is (offline, or online on
// another server of the same database) and leaves only when its owner takes it, so proceeds
// and returns of the economy are never written into a record someone else may be saving.
class DeliveryStore {
 public:
  static constexpr std::size_t kMaxLoaded = 1024;  // listed at once; later ones wait their turn

  explicit DeliveryStore(SqlConnection& db) : db_(db) {}

  // Whether the entry can be stored: something in it, no negative amount or gold.
  static bool IsValid(const StoredDelivery& delivery);

  // The new entry's id; 0 (nothing added) when the character does not exist or the entry is not
  // valid.
  std::int64_t add(std::int64_t characterId, const StoredDelivery& delivery, std::int64_t now);
  // In arrival order, the first kMaxLoaded.
  std::vector<StoredDelivery> list(std::int64_t characterId);
  // Removes the character's entry; false when it holds no such entry (taken already).
  bool take(std::int64_t characterId, std::int64_t deliveryId);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
