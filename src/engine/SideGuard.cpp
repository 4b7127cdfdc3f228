/*
 * Each guard treats having no current Game like an inactive side: it logs a warning with the
 * caller's signature and returns false. When both sides are active in one Game, both guards pass.
 */
#include "engine/SideGuard.hpp"

#include <string>

#include "engine/Game.hpp"

namespace tessera {

bool RequireServer(std::string_view signature) {
  Game* game = Game::currentOrNull();
  if (game != nullptr && game->serverActive()) return true;
  Log::current().warn("[Server] function '" + std::string(signature) + "' called when server was not active");
  return false;
}

bool RequireClient(std::string_view signature) {
  Game* game = Game::currentOrNull();
  if (game != nullptr && game->clientActive()) return true;
  Log::current().warn("[Client] function '" + std::string(signature) + "' called when client was not active");
  return false;
}

}  // namespace tessera
