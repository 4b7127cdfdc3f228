/*
 * Owns one SQLite prepared statement and turns SQLite's error codes into DatabaseError. The usual
 * round is to bind the parameters, call step() and read the columns while it returns true, then
 * reset() before the next use; run() does the stepping and the reset for SQL whose rows are not
 * needed. The column readers refer to the row step() last reached.
 */
#include "server/Statement.hpp"

#include <sqlite3.h>

#include <limits>

#include "server/DatabaseError.hpp"

namespace tessera {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // sqlite3_prepare_v2 takes the length as an int, so a longer text could not be passed on
  // correctly.
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw DatabaseError("SQL text too long");
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    throw DatabaseError(std::string("prepare failed: ") + sqlite3_errmsg(db_) + " in: " + std::string(sql));
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source gives up its handle, so only one object finalizes it; finalizing null does nothing.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

void Statement::fail(const char* what) const {
  throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

void Statement::check(int rc, const char* what) const {
  if (rc != SQLITE_OK) fail(what);
}

// Parameters count from 1, while the columns read below count from 0.
Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may go away before
  // step().
  check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
  return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
  // An empty vector has no data pointer; SQLite would store NULL for it, so point at a byte.
  static const std::uint8_t empty = 0;
  const void* data = bytes.empty() ? &empty : bytes.data();
  check(sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT), "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index), "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // fail() always throws, so no value is needed after it.
  fail("step");
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  // Resetting keeps the bound values, hence the separate clearing; a parameter not bound again is
  // then NULL.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
  // The text is fetched before its length, because the fetch may convert the value and the byte
  // count must describe the converted form.
  const auto* p = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

std::vector<std::uint8_t> Statement::blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  // NULL and an empty blob both come back as an empty vector; isNull() tells them apart.
  return p == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(p, p + n);
}

}  // namespace tessera
