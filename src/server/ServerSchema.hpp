#pragma once

#include <vector>

#include "server/Database.hpp"

namespace tessera {

// The game server's tables. A new version is appended, never edited, so every existing database
// walks the same road to the newest schema.
class ServerSchema {
 public:
  static const std::vector<Migration>& Migrations();
};

}  // namespace tessera
