#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemReference.hpp"
#include "data/UsableItem.hpp"

namespace tessera {

// Unlocks outfit pieces; the game server decides its use.
class LearnVisualItem : public UsableItem {
 public:
  std::vector<ItemReference> visualItems;  // outfit pieces by entry name

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;
};

}  // namespace tessera
