/*
 * Collects rows as one flat list of arguments and sends them as multi-row INSERTs, by itself at 32
 * rows and through `flush` for the rest. With 70 rows, `add` sends 32 twice and the final `flush`
 * sends 6.
 */
#include "server/store/RowInserter.hpp"

#include "server/store/DatabaseError.hpp"
#include "server/store/SqlConnection.hpp"

namespace tessera {

RowInserter::RowInserter(SqlConnection& db, std::string_view head, std::size_t columns, std::string_view tail)
    : db_(db), head_(head), tail_(tail), columns_(columns) {
  pending_.reserve(columns_ * kRowsPerStatement);
}

void RowInserter::add(std::initializer_list<SqlArg> row) {
  // The flat list has no row borders, so one short row would shift the values of those after it.
  if (row.size() != columns_) throw DatabaseError("a row of " + head_ + " has the wrong number of values");
  pending_.insert(pending_.end(), row.begin(), row.end());
  if (pending_.size() >= columns_ * kRowsPerStatement) flush();
}

void RowInserter::flush() {
  if (pending_.empty()) return;
  std::size_t rows = pending_.size() / columns_;
  std::string one = "(";
  for (std::size_t c = 0; c < columns_; ++c) one += c == 0 ? "?" : ", ?";
  one += ")";
  std::string sql = head_ + " VALUES ";
  for (std::size_t r = 0; r < rows; ++r) sql += (r == 0 ? "" : ", ") + one;
  sql += tail_;
  std::vector<SqlArg> values;
  // Emptied before the query, so rows of a failing statement are not sent again by a later
  // `flush`.
  values.swap(pending_);
  pending_.reserve(columns_ * kRowsPerStatement);
  db_.query(sql, values);
}

}  // namespace tessera
