#pragma once

#include <cstdint>

#include "data/UsableItem.hpp"

namespace tessera {

// Teaches one of the player's extra spells.
class LearnSpell : public UsableItem {
 public:
  std::uint8_t spellExtra = 0;  // index into the player's extra-spell flags

  void Read(ContentReader& reader) override;
  void Use(ItemUser& player, int inventoryIndex) const override;
};

}  // namespace tessera
