/*
 * Finds the PlayerRegistry service of a given Game or the current one.
 */
#include "player/PlayerRegistry.hpp"

#include "engine/Game.hpp"

namespace tessera {

PlayerRegistry& PlayerRegistry::of(Game& game) { return game.service<PlayerRegistry>(); }
PlayerRegistry& PlayerRegistry::current() { return of(Game::current()); }

}  // namespace tessera
