/*
 * Finds the economy state of a Game, creating it on the first call.
 */
#include "economy/EconomyRegistry.hpp"

#include "engine/Game.hpp"

namespace tessera {

EconomyRegistry& EconomyRegistry::of(Game& game) {
  if (EconomyRegistry* r = game.findService<EconomyRegistry>()) return *r;
  return game.emplaceService<EconomyRegistry>();
}

}  // namespace tessera
