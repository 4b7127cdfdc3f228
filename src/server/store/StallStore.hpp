#pragma once

#include <cstdint>
#include <vector>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class SqlConnection;

// The stacks characters hold on their stalls. An entry is added when a stack leaves an
// inventory for the stall and removed, once, when it is sold or taken back: a removal that finds
// nothing fails, so one stack can never be sold twice, even by two servers at once.
class StallStore {
 public:
  static constexpr std::size_t kMaxLoaded = 256;

  explicit StallStore(SqlConnection& db) : db_(db) {}

  static bool IsValid(const StoredStallEntry& entry);

  // The new entry's id; 0 when the character does not exist or the entry is not valid.
  std::int64_t add(std::int64_t characterId, const StoredStallEntry& entry);
  // In the order they were put up.
  std::vector<StoredStallEntry> list(std::int64_t characterId);
  // False when the character holds no such entry (sold or taken back already).
  bool take(std::int64_t characterId, std::int64_t entryId);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
