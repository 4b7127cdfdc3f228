#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Money in item form; the game server decides its use.
class MoneyItem : public UsableItem {
 public:
  std::int32_t type = 0;
  std::int32_t value = 0;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
