#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessera {

// One prepared statement. Values only ever reach SQL through bind(), never through the SQL text.
// Parameters and columns are numbered from 1 and 0 respectively, as SQLite does.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::int32_t value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, std::uint32_t value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes);
  Statement& bindNull(int index);

  // Advances to the next row; false when the statement is done.
  bool step();
  // Runs a statement that returns no rows and resets it for reuse.
  void run();
  void reset();

  bool isNull(int column) const;
  std::int64_t int64(int column) const;
  std::int32_t int32(int column) const { return static_cast<std::int32_t>(int64(column)); }
  double real(int column) const;
  std::string text(int column) const;
  std::vector<std::uint8_t> blob(int column) const;

 private:
  [[noreturn]] void fail(const char* what) const;
  void check(int rc, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace tessera
