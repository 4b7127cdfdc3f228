#pragma once

#include <cstdint>

#include "data/UsableItem.hpp"

namespace tessera {

// Refills stamina to the maximum.
class PotionStamina : public UsableItem {
 public:
  static constexpr std::int32_t kMaxStamina = 500;

  void Use(ItemUser& player, int inventoryIndex) const override;
};

}  // namespace tessera
