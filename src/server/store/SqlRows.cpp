/*
 * Turns one cell of a result into the C++ type the caller asks for. Each accessor finds its cell
 * through at(), which throws DatabaseError for a position outside the result, and then asks the
 * variant which kind it holds. NULL reads as 0, 0.0 or an empty value, so a caller that must tell
 * NULL from zero asks isNull() first. A cell of another kind throws.
 */
#include "server/store/SqlRows.hpp"

#include "server/store/DatabaseError.hpp"

namespace tessera {

const SqlValue& SqlRows::at(std::size_t row, std::size_t column) const {
  // The row is tested first because rows[row] must not be evaluated for a missing row. On an empty
  // result even (0, 0) throws.
  if (row >= rows.size() || column >= rows[row].size()) {
    throw DatabaseError("no column " + std::to_string(column) + " in row " + std::to_string(row));
  }
  return rows[row][column];
}

bool SqlRows::isNull(std::size_t row, std::size_t column) const {
  return std::holds_alternative<std::monostate>(at(row, column));
}

std::int64_t SqlRows::int64(std::size_t row, std::size_t column) const {
  const SqlValue& v = at(row, column);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (std::holds_alternative<std::monostate>(v)) return 0;
  throw DatabaseError("column " + std::to_string(column) + " is not an integer");
}

double SqlRows::real(std::size_t row, std::size_t column) const {
  const SqlValue& v = at(row, column);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  // The one conversion between kinds: an integer 3 reads as 3.0 here, while int64() on a stored
  // 3.0 throws.
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (std::holds_alternative<std::monostate>(v)) return 0.0;
  throw DatabaseError("column " + std::to_string(column) + " is not a number");
}

std::string SqlRows::text(std::size_t row, std::size_t column) const {
  const SqlValue& v = at(row, column);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (std::holds_alternative<std::monostate>(v)) return {};
  throw DatabaseError("column " + std::to_string(column) + " is not a text");
}

Blob SqlRows::blob(std::size_t row, std::size_t column) const {
  const SqlValue& v = at(row, column);
  if (const auto* b = std::get_if<Blob>(&v)) return *b;
  if (std::holds_alternative<std::monostate>(v)) return {};
  throw DatabaseError("column " + std::to_string(column) + " is not bytes");
}

}  // namespace tessera
