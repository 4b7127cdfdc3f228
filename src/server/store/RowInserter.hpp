#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/store/SqlValue.hpp"

namespace tessera {

class SqlConnection;

// Inserts many rows of one table with a few multi-row statements instead of one per row: a
// round trip per row is what a networked database charges most for. The statement texts depend
// only on the table and the row count, so each backend prepares a handful of them once.
class RowInserter {
 public:
  static constexpr std::size_t kRowsPerStatement = 32;

  // `head` is "INSERT INTO table (a, b, c)"; every row adds `columns` arguments; `tail` (an
  // ON CONFLICT clause, say) ends every statement.
  RowInserter(SqlConnection& db, std::string_view head, std::size_t columns, std::string_view tail = {});
  void add(std::initializer_list<SqlArg> row);
  // Sends what is pending; call it once the last row is added.
  void flush();

 private:
  SqlConnection& db_;
  std::string head_;
  std::string tail_;
  std::size_t columns_;
  std::vector<SqlArg> pending_;
};

}  // namespace tessera
