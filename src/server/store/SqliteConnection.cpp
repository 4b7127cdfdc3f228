#include "server/store/SqliteConnection.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "server/store/DatabaseError.hpp"

namespace tessera {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// Creates every missing folder of `folder` as the owner's alone; folders that exist are left as
// they are (they may be shared, like /tmp).
void MakeFolders(const std::filesystem::path& folder) {
  // The recursion ends at an existing folder or an empty path: the parent of a bare "game.db" is
  // empty, so nothing is made. Parents come first because mkdir creates one level only.
  if (folder.empty() || std::filesystem::exists(folder)) return;
  MakeFolders(folder.parent_path());
  // EEXIST is accepted because another process may create the folder between the check above and
  // this call.
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    throw DatabaseError("cannot create folder " + folder.string() + ": " + std::strerror(errno));
  }
  ::chmod(folder.c_str(), kFolderMode);  // mkdir's mode passes through the umask
}

}  // namespace

void SqliteConnection::PrepareFiles(const std::filesystem::path& path) {
  MakeFolders(path.parent_path());
  // Created here, before SQLite sees it, with the owner's mode; SQLite gives the -wal and -shm
  // files the mode of the database file. A file an older server left readable is tightened.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) throw DatabaseError("cannot open " + path.string() + ": " + std::strerror(errno));
  ::fchmod(fd, kFileMode);
  ::close(fd);
  // Companions that already exist keep their old mode unless it is changed here.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string companion = path.string() + suffix;
    if (std::filesystem::exists(companion)) ::chmod(companion.c_str(), kFileMode);
  }
}

SqliteConnection::SqliteConnection(const std::filesystem::path& path) : path_(path) {
  PrepareFiles(path);
  // FULLMUTEX serialises single SQLite calls only. The cached statements keep bindings and a
  // position between calls, so the connection still belongs to one thread at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The message is read before the handle is closed, since it lives in the handle. With no
    // handle at all, closing null does nothing.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw DatabaseError("cannot open " + path.string() + ": " + message);
  }
  try {
    configure();
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  // Statements go first: sqlite3_close refuses to close a connection that still has prepared
  // statements.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteConnection::configure() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  SqlRows mode = query("PRAGMA journal_mode=WAL");
  if (mode.empty() || mode.text(0, 0) != "wal") throw DatabaseError("the database does not accept WAL mode");
  // FULL makes a committed save survive a power cut, not only a killed process.
  script("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

void SqliteConnection::fail(const std::string& what) {
  throw DatabaseError(what + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::script(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError("exec failed: " + message);
  }
}

// Statements are cached by their exact text, and only after a successful prepare. Only the first
// statement of a text is compiled, so several at once belong in script().
sqlite3_stmt* SqliteConnection::statement(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  if (it != cache_.end()) return it->second;
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw DatabaseError("SQL text too long");
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    fail("prepare failed in: " + std::string(sql));
  }
  cache_.emplace(std::string(sql), stmt);
  return stmt;
}

void SqliteConnection::bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt, index, *d);
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on how long the
    // argument lives.
    rc = sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (const auto* b = std::get_if<Blob>(&value)) {
    // An empty vector has no data pointer; SQLite would store NULL for it, so point at a byte.
    static const std::uint8_t empty = 0;
    rc = sqlite3_bind_blob64(stmt, index, b->empty() ? &empty : b->data(), b->size(), SQLITE_TRANSIENT);
  } else {
    rc = sqlite3_bind_null(stmt, index);
  }
  if (rc != SQLITE_OK) fail("bind");
}

SqlRows SqliteConnection::run(std::string_view sql, std::span<const SqlArg> args) {
  sqlite3_stmt* stmt = statement(sql);
  // A statement must be reset before it can be bound again, and a reset alone keeps the old
  // bindings.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // Checked because SQLite would treat a parameter left unbound as NULL without complaint.
  if (static_cast<int>(args.size()) != sqlite3_bind_parameter_count(stmt)) {
    throw DatabaseError("wrong number of arguments for: " + std::string(sql));
  }
  // SQLite numbers parameters from 1, so args[0] goes to index 1.
  for (std::size_t i = 0; i < args.size(); ++i) bind(stmt, static_cast<int>(i) + 1, args[i].value);
  SqlRows result;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(stmt);  // a statement left mid-way would hold its read snapshot open
      throw DatabaseError("step failed: " + message);
    }
    int columns = sqlite3_column_count(stmt);
    std::vector<SqlValue>& row = result.rows.emplace_back();
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
        case SQLITE_TEXT: {
          // The text is fetched before its length, so that sqlite3_column_bytes counts the UTF-8
          // form. Using the length keeps embedded zero bytes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
          break;
        }
        case SQLITE_BLOB: {
          // For a blob of length zero this pointer is null and the length 0, which gives an empty
          // Blob.
          const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, c));
          row.emplace_back(Blob(data, data + sqlite3_column_bytes(stmt, c)));
          break;
        }
        default: row.emplace_back(std::monostate{}); break;
      }
    }
  }
  // SQLite keeps the count of the last write, so after a SELECT it would report an earlier
  // statement's rows; a read leaves affected at 0. Rows removed by a cascade are not counted.
  if (!sqlite3_stmt_readonly(stmt)) result.affected = sqlite3_changes64(db_);
  sqlite3_reset(stmt);
  return result;
}

void SqliteConnection::beginWrite() { script("BEGIN IMMEDIATE"); }
void SqliteConnection::commitWrite() { script("COMMIT"); }
// The result is ignored: after some errors SQLite has already rolled back by itself, and ROLLBACK
// then fails with nothing left to undo.
void SqliteConnection::rollbackWrite() noexcept { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

}  // namespace tessera
