#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Temporary experience boost; the game server decides its use.
class PotionXpItem : public UsableItem {
 public:
  std::int32_t Experience = 0;
  std::int32_t Melee = 0;
  std::int32_t Distance = 0;
  std::int32_t Magic = 0;
  std::int32_t time = 0;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
