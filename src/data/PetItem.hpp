#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EquipmentItem.hpp"

namespace tessera {

// Equipment that shows a small cosmetic follower while worn.
class PetItem : public EquipmentItem {
 public:
  std::string miniPet;  // follower template name

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
