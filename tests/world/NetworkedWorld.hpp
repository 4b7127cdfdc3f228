#pragma once

#include <memory>
#include <string>

#include "WorldFixture.hpp"
#include "engine/Game.hpp"
#include "netcode/NetworkIdentity.hpp"

namespace tessera::testing {

// A server Game and one client Game joined by the in-memory transport, with templates for a
// player ("Hero", the connection's player), a monster ("Walker") and an NPC ("Shopkeeper"),
// each an entity with its movement component.
class NetworkedWorld {
 public:
  NetworkedWorld();
  ~NetworkedWorld();
  NetworkedWorld(const NetworkedWorld&) = delete;
  NetworkedWorld& operator=(const NetworkedWorld&) = delete;

  Game& server() { return *server_; }
  Game& client() { return *client_; }

  // Spawns a template on the server at a position; the client sees it after a tick.
  TestEntity& SpawnOnServer(const std::string& templateName, Vector2 at);
  // The client's copy of a server entity, or nullptr before it arrived.
  TestEntity* OnClient(const Entity& serverEntity);
  // The server's object of the connection's player, once added.
  TestEntity* ServerHero();

  // One frame on each side, server first.
  void Tick(int frames = 1, double dt = 0.05);
  bool TickUntil(const std::function<bool()>& done, int maxFrames = 200);

 private:
  std::unique_ptr<Game> server_;
  std::unique_ptr<Game> client_;
};

}  // namespace tessera::testing
