#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Places a world object; usable under the plain checks, effect on the server.
class SummonObjectItem : public UsableItem {
 public:
  std::string gobToSpawn;  // world object template name
  bool consumeObject = false;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
