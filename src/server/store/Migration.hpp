#pragma once

#include <string_view>
#include <vector>

namespace tessera {

class SqlConnection;

// One step of a schema: the statements that take it from version - 1 to version.
struct Migration {
  int version;
  std::string_view sql;
};

// Walks a database to the newest schema. Each step runs in its own transaction, so a crash
// between two leaves a database at a known version; on PostgreSQL the steps also hold a lock,
// so servers starting together on one database migrate it once. A database newer than the
// program is refused before anything is written.
class SchemaMigrator {
 public:
  static void Apply(SqlConnection& connection, const std::vector<Migration>& migrations);
  static int Version(SqlConnection& connection);
};

}  // namespace tessera
