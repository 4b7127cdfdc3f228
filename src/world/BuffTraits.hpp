#pragma once

#include <functional>
#include <optional>

#include "data/Buff.hpp"

namespace tessera {

// The properties of a buff's template that the entity rules read. The buff catalogue fills
// the lookup in (WorldRegistry::buffTraits); a buff without a known template has none.
struct BuffTraits {
  bool remainAfterDeath = false;
  bool freeze = false;
  float healthPercentPerSecondBonus = 0.0f;
  float manaPercentPerSecondBonus = 0.0f;
};

using BuffTraitsLookup = std::function<std::optional<BuffTraits>(const Buff&)>;

}  // namespace tessera
