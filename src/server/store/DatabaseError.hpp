#pragma once

#include <stdexcept>
#include <string>

namespace tessera {

// A failure of the storage itself (disk, corruption, a broken statement): the caller cannot
// recover by retrying with other input, so it travels as an exception up to whoever owns the
// database.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tessera
