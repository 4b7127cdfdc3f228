#pragma once

#include "data/UsableItem.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// Moves the player to a fixed place, using up the scroll.
class WarpItem : public UsableItem {
 public:
  Vector2 position;

  void Read(ContentReader& reader) override;
  void Use(ItemUser& player, int inventoryIndex) const override;
};

}  // namespace tessera
