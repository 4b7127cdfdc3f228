#pragma once

#include <stdexcept>
#include <string>

namespace tessera {

// A map that cannot be used, with the file and what is wrong with it.
class MapLoadError : public std::runtime_error {
 public:
  explicit MapLoadError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tessera
