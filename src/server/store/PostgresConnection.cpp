/*
 * Runs the stores' SQL on PostgreSQL and turns libpq's results into SqlRows. A statement passes
 * through `run`: the connection is restored if needed, the text is prepared or found in the cache,
 * the arguments are converted, and the result is read cell by cell. Failures surface as
 * DatabaseError, except in rollback, which stays silent. The cache of prepared names belongs to
 * the current connection and is emptied whenever a new one is opened.
 */
#include "server/store/PostgresConnection.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <vector>

#include "server/store/DatabaseError.hpp"

namespace tessera {

namespace {

// Type ids of PostgreSQL's built-in types (pg_type.dat), as libpq reports them per column.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

void IgnoreNotice(void*, const char*) {}  // "already exists, skipping" and the like are not news

std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Handles integers, doubles and strings only; `run` deals with NULL and blobs before calling it,
// and std::get would throw on either.
std::string TextOf(const SqlValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;  // shortest text that reads back exactly
    return std::string(buffer, end);
  }
  return std::get<std::string>(v);
}

SqlValue Cell(PGresult* r, int row, int column) {
  // Must come first, because PQgetvalue gives an empty string for NULL, which would look like an
  // empty text.
  if (PQgetisnull(r, row, column)) return std::monostate{};
  const char* text = PQgetvalue(r, row, column);
  int length = PQgetlength(r, row, column);
  switch (PQftype(r, column)) {
    case kInt2: case kInt4: case kInt8: case kOid: {
      std::int64_t value = 0;
      // Results are requested in text format, so even numbers arrive as digits and are parsed
      // here.
      std::from_chars(text, text + length, value);
      return value;
    }
    // Booleans become 1 or 0, so stores can read them through the integer accessors.
    case kBool: return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
    // A numeric becomes a double, so digits beyond a double's precision are rounded.
    case kFloat4: case kFloat8: case kNumeric: return std::strtod(text, nullptr);
    case kBytea: {
      size_t size = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
      if (bytes == nullptr) throw DatabaseError("unreadable bytes from the database");
      Blob blob(bytes, bytes + size);
      // libpq allocated this buffer, so it must be released with libpq's own function once copied.
      PQfreemem(bytes);
      return blob;
    }
    default: return std::string(text, static_cast<std::size_t>(length));
  }
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) : url_(url) { connect(); }

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

void PostgresConnection::connect() {
  PQfinish(conn_);
  // Prepared statements live in the server session and end with it; a name kept from the old
  // connection would not exist on the new one.
  statements_.clear();
  conn_ = PQconnectdb(url_.c_str());
  if (conn_ == nullptr) throw DatabaseError("cannot reach PostgreSQL: out of memory");
  if (PQstatus(conn_) != CONNECTION_OK) {
    // libpq's message names host and user but never the password.
    std::string message = Trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    // Cleared so that the destructor or a later `connect` does not finish the same connection
    // twice, and so that `reconnectIfLost` tries again.
    conn_ = nullptr;
    throw DatabaseError("cannot connect to PostgreSQL: " + message);
  }
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  check(PQexec(conn_, "SET client_min_messages TO warning"), "configure");
}

std::string PostgresConnection::describe() const {
  if (conn_ == nullptr) return "PostgreSQL (not connected)";
  std::string host = PQhost(conn_) != nullptr ? PQhost(conn_) : "";
  return "PostgreSQL database '" + std::string(PQdb(conn_)) + "' on " + host + " port " + PQport(conn_) + " as " +
         PQuser(conn_);
}

void PostgresConnection::reconnectIfLost() {
  // PQstatus reports what libpq last noticed and does not probe the server. The statement that
  // first meets a dropped connection therefore fails, and the next one reconnects.
  if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) return;
  // A new connection would lack the transaction's earlier writes, and what followed would be
  // stored without them.
  if (inTransaction()) throw DatabaseError("the connection to PostgreSQL was lost in a transaction");
  connect();
}

// Takes ownership of the result and frees it on each path. A null result counts as a failure, and
// its message then comes from the connection.
void PostgresConnection::check(PGresult* raw, std::string_view what) {
  Result result(raw);
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  std::string message = result ? Trimmed(PQresultErrorMessage(result.get())) : Trimmed(PQerrorMessage(conn_));
  throw DatabaseError(std::string(what) + " failed: " + message);
}

std::string PostgresConnection::Positional(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  bool quoted = false;
  for (char c : sql) {
    // A doubled quote inside a literal flips the flag twice and so leaves it unchanged. For
    // example, `a = ? AND b = '?' AND c = ?` becomes `a = $1 AND b = '?' AND c = $2`.
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$';
      out += std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

const std::string& PostgresConnection::prepared(std::string_view sql) {
  auto it = statements_.find(std::string(sql));
  if (it != statements_.end()) return it->second;
  // Recorded only after the prepare succeeds, so a failed one leaves its name free: with two
  // statements cached, the next is s3 until it works.
  std::string name = "s" + std::to_string(statements_.size() + 1);
  check(PQprepare(conn_, name.c_str(), Positional(sql).c_str(), 0, nullptr), "prepare of '" + std::string(sql) + "'");
  return statements_.emplace(std::string(sql), name).first->second;
}

SqlRows PostgresConnection::run(std::string_view sql, std::span<const SqlArg> args) {
  reconnectIfLost();
  const std::string& name = prepared(sql);
  // Sized up front because `values` points into these strings; growing the vector could move them
  // and leave the pointers dangling.
  std::vector<std::string> texts(args.size());
  std::vector<const char*> values(args.size(), nullptr);
  std::vector<int> lengths(args.size(), 0);
  std::vector<int> formats(args.size(), 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const SqlValue& v = args[i].value;
    // The pointer stays null, which libpq sends as SQL NULL.
    if (std::holds_alternative<std::monostate>(v)) continue;
    if (const auto* b = std::get_if<Blob>(&v)) {
      static const char empty = 0;
      // An empty blob's data() may be null and would be stored as NULL, so it points at a real
      // byte with length 0.
      values[i] = b->empty() ? &empty : reinterpret_cast<const char*>(b->data());
      lengths[i] = static_cast<int>(b->size());
      formats[i] = 1;  // bytes go as they are, not escaped into text
      continue;
    }
    texts[i] = TextOf(v);
    values[i] = texts[i].c_str();
  }
  Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(args.size()), values.data(), lengths.data(),
                               formats.data(), 0));
  ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string message = result ? Trimmed(PQresultErrorMessage(result.get())) : Trimmed(PQerrorMessage(conn_));
    throw DatabaseError("statement failed: " + message);
  }
  return Read(result.get());
}

SqlRows PostgresConnection::Read(PGresult* r) {
  SqlRows rows;
  int count = PQntuples(r);
  int columns = PQnfields(r);
  rows.rows.resize(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    auto& cells = rows.rows[static_cast<std::size_t>(row)];
    cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) cells.push_back(Cell(r, row, c));
  }
  const char* affected = PQcmdTuples(r);
  // Statements without a row count give an empty string here, and `affected` keeps its default.
  if (affected != nullptr && *affected != '\0') rows.affected = std::strtoll(affected, nullptr, 10);
  return rows;
}

void PostgresConnection::script(std::string_view sql) {
  reconnectIfLost();
  check(PQexec(conn_, std::string(sql).c_str()), "script");
}

void PostgresConnection::beginWrite() {
  reconnectIfLost();
  check(PQexec(conn_, "BEGIN"), "BEGIN");
}

void PostgresConnection::commitWrite() {
  // No reconnect here: a new session would have nothing to commit.
  Result result(PQexec(conn_, "COMMIT"));
  // COMMIT of a transaction a failed statement aborted answers "ROLLBACK", not an error.
  bool committed = result && PQresultStatus(result.get()) == PGRES_COMMAND_OK &&
                   std::string_view(PQcmdStatus(result.get())) == "COMMIT";
  if (!committed) {
    std::string message = result ? Trimmed(PQresultErrorMessage(result.get())) : Trimmed(PQerrorMessage(conn_));
    throw DatabaseError("COMMIT failed" + (message.empty() ? std::string(": the transaction was rolled back") : ": " + message));
  }
}

void PostgresConnection::rollbackWrite() noexcept {
  // The outcome is ignored, since the server itself drops the transaction of a lost connection;
  // PQclear accepts a null result.
  if (conn_ != nullptr) PQclear(PQexec(conn_, "ROLLBACK"));
}

}  // namespace tessera
