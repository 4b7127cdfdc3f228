#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "server/store/SqlConnection.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tessera {

// The embedded backend: one SQLite file in WAL mode with full syncs, so a committed write
// survives a killed process and a power cut. The file, its -wal and -shm companions are the
// owner's alone (0600), and a data folder made for it is too (0700), whatever the umask: the
// file holds every account's sign-in token hashes.
class SqliteConnection : public SqlConnection {
 public:
  static constexpr int kBusyTimeoutMs = 5000;

  explicit SqliteConnection(const std::filesystem::path& path);
  ~SqliteConnection() override;

  Dialect dialect() const override { return Dialect::Sqlite; }
  std::string describe() const override { return path_.string(); }
  void script(std::string_view sql) override;

  const std::filesystem::path& path() const { return path_; }

 protected:
  SqlRows run(std::string_view sql, std::span<const SqlArg> args) override;
  void beginWrite() override;
  void commitWrite() override;
  void rollbackWrite() noexcept override;

 private:
  static void PrepareFiles(const std::filesystem::path& path);
  void configure();
  sqlite3_stmt* statement(std::string_view sql);
  void bind(sqlite3_stmt* stmt, int index, const SqlValue& value);
  [[noreturn]] void fail(const std::string& what);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace tessera
