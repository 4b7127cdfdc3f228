#include "server/Database.hpp"

#include <sqlite3.h>

#include <string>

#include "server/Transaction.hpp"

namespace tessera {

Database::Database(const std::filesystem::path& path, const std::vector<Migration>& migrations) {
  if (!path.parent_path().empty()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) throw DatabaseError("cannot create folder " + path.parent_path().string() + ": " + ec.message());
  }
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    // SQLite usually hands back a handle even when opening fails, so it is closed here, after its
    // message has been copied; closing null does nothing.
    sqlite3_close(db_);
    throw DatabaseError("cannot open " + path.string() + ": " + message);
  }
  try {
    configure();
    migrate(migrations);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handle must be closed here.
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() {
  cache_.clear();  // statements are finalised before the handle closes
  sqlite3_close(db_);
}

Statement Database::prepare(std::string_view sql) { return Statement(db_, sql); }

Statement& Database::cached(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  if (it == cache_.end()) it = cache_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
  // Clears what the previous use left behind, which is why a second request for the same text
  // disturbs a use still in progress.
  it->second->reset();
  return *it->second;
}

void Database::executeFixed(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError("exec failed: " + message);
  }
}

void Database::configure() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  auto journal = prepare("PRAGMA journal_mode=WAL");
  if (!journal.step() || journal.text(0) != "wal") throw DatabaseError("the database does not accept WAL mode");
  // FULL makes a committed save survive a power cut, not only a killed process.
  executeFixed("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  executeFixed("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
}

int Database::schemaVersion() {
  auto query = prepare("SELECT MAX(version) FROM schema_version");
  // MAX over an empty table still yields one row, holding NULL: a new database counts as version
  // 0.
  if (!query.step() || query.isNull(0)) return 0;
  return query.int32(0);
}

void Database::migrate(const std::vector<Migration>& migrations) {
  int current = schemaVersion();
  int newest = migrations.empty() ? 0 : migrations.back().version;
  if (current > newest) {
    throw DatabaseError("the database has schema version " + std::to_string(current) +
                        ", newer than this server's " + std::to_string(newest));
  }
  int expected = 1;
  for (const Migration& m : migrations) {
    if (m.version != expected++) throw DatabaseError("migrations are not numbered 1, 2, 3...");
    // With version 2 stored and migrations 1 to 4, the first two are skipped and 3 and 4 run.
    if (m.version <= current) continue;
    Transaction tx(*this);
    executeFixed(m.sql);
    // Recorded in the migration's own transaction, so schema and version number change together or
    // not at all.
    prepare("INSERT INTO schema_version (version) VALUES (?)").bind(1, m.version).run();
    tx.commit();
  }
}

}  // namespace tessera
