#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/SqlValue.hpp"

namespace tessera {

// What a statement returned: its rows, read by row and column from 0, and how many rows it
// changed. A column read as the wrong kind throws DatabaseError rather than inventing a value.
class SqlRows {
 public:
  std::vector<std::vector<SqlValue>> rows;
  std::int64_t affected = 0;

  bool empty() const { return rows.empty(); }
  std::size_t size() const { return rows.size(); }

  bool isNull(std::size_t row, std::size_t column) const;
  std::int64_t int64(std::size_t row, std::size_t column) const;
  std::int32_t int32(std::size_t row, std::size_t column) const { return static_cast<std::int32_t>(int64(row, column)); }
  double real(std::size_t row, std::size_t column) const;
  std::string text(std::size_t row, std::size_t column) const;
  Blob blob(std::size_t row, std::size_t column) const;

 private:
  const SqlValue& at(std::size_t row, std::size_t column) const;
};

}  // namespace tessera
