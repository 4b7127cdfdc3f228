#pragma once

#include "data/UsableItem.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// Moves the player to a fixed place; the scroll itself is not used up by this rule.
class WarpItem : public UsableItem {
 public:
  Vector2 position;

  void Read(ContentReader& reader) override;
  void Use(ItemUser& player, int inventoryIndex) const override;
};

}  // namespace tessera
