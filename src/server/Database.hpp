#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "server/DatabaseError.hpp"
#include "server/Statement.hpp"

struct sqlite3;

namespace tessera {

// One step of the schema: the statements that take the schema from version - 1 to version.
struct Migration {
  int version;
  std::string_view sql;
};

// An open SQLite database in WAL mode. Opening applies, in order and each in its own transaction,
// every migration newer than the stored schema version, so a crash between two migrations leaves
// a database at a known version. A database newer than this program is refused.
class Database {
 public:
  Database(const std::filesystem::path& path, const std::vector<Migration>& migrations);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement prepare(std::string_view sql);
  // A statement prepared once and kept, reset and with no bindings, for SQL fixed in the program
  // text that runs often (saves). One use at a time per text: finish with it before asking again.
  Statement& cached(std::string_view sql);
  // For SQL fixed in the program text only (schema, pragmas); input goes through prepare + bind.
  void executeFixed(std::string_view sql);

  int schemaVersion();
  sqlite3* handle() { return db_; }

  static constexpr int kBusyTimeoutMs = 5000;

 private:
  void configure();
  void migrate(const std::vector<Migration>& migrations);

  sqlite3* db_ = nullptr;
  // Cleared in the destructor before the handle closes.
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

}  // namespace tessera
