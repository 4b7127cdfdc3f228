#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/SqlRows.hpp"
#include "server/store/SqlValue.hpp"

namespace tessera {

// One open connection to a database, used by one thread at a time. The stores write their SQL
// once, with `?` for every value, and the backend binds the arguments (never pasting them into
// the text), prepares each text once and keeps it. A second thread opens a connection of its own.
class SqlConnection {
 public:
  enum class Dialect { Sqlite, Postgres };

  virtual ~SqlConnection() = default;
  SqlConnection() = default;
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  virtual Dialect dialect() const = 0;
  // Where the connection goes, fit for a log: never a password.
  virtual std::string describe() const = 0;

  // One statement of the program's own text; throws DatabaseError when the database refuses it.
  SqlRows query(std::string_view sql, std::initializer_list<SqlArg> args = {}) {
    return run(sql, std::span<const SqlArg>(args.begin(), args.size()));
  }
  SqlRows query(std::string_view sql, const std::vector<SqlArg>& args) { return run(sql, args); }
  // Several statements without arguments, fixed in the program text (the schema).
  virtual void script(std::string_view sql) = 0;

  bool inTransaction() const { return depth_ > 0; }

 protected:
  virtual SqlRows run(std::string_view sql, std::span<const SqlArg> args) = 0;
  // A write transaction that takes its locks at once, so two writers wait instead of failing
  // half-way.
  virtual void beginWrite() = 0;
  virtual void commitWrite() = 0;
  virtual void rollbackWrite() noexcept = 0;

 private:
  friend class SqlTransaction;
  int depth_ = 0;
  bool failed_ = false;  // an inner transaction ended without commit: the outer cannot commit
};

}  // namespace tessera
