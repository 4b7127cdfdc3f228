#pragma once

#include <vector>

#include "server/store/Migration.hpp"
#include "server/store/SqlConnection.hpp"

namespace tessera {

// The game server's tables, one list of steps per backend with the same numbers, so version N
// holds the same tables on both. A new version is appended, never edited, so every existing
// database walks the same road to the newest schema.
class StoreSchema {
 public:
  static const std::vector<Migration>& Migrations(SqlConnection::Dialect dialect);
  static int Newest() { return static_cast<int>(Migrations(SqlConnection::Dialect::Sqlite).size()); }
};

}  // namespace tessera
