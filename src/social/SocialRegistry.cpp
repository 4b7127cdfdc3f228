/*
 * Gives a Game its social registry, created on the first request and found again as a service
 * afterwards.
 */
#include "social/SocialRegistry.hpp"

#include "engine/Game.hpp"

namespace tessera {

// The lambda reads findPlayer at each lookup, so it can be set after construction. It captures
// this, so the registry must stay at its address.
SocialRegistry::SocialRegistry(Game& game)
    : parties(game.log(), [this](std::uint32_t id) { return findPlayer ? findPlayer(id) : nullptr; }),
      guilds(game.log()) {}

SocialRegistry& SocialRegistry::of(Game& game) {
  if (SocialRegistry* s = game.findService<SocialRegistry>()) return *s;
  return game.emplaceService<SocialRegistry>(game);
}

SocialRegistry& SocialRegistry::current() { return of(Game::current()); }

}  // namespace tessera
