/*
 * Looks for this client's player in the world registry first and then asks the network client, in
 * the same order for the entity and for its id.
 */
#include "world/LocalPlayer.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/Entity.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

namespace {
NetworkIdentity* clientPlayer(Game& game) {
  NetworkClient* client = game.findService<NetworkClient>();
  return client != nullptr ? client->localPlayer() : nullptr;
}
}  // namespace

Entity* LocalPlayer::Get(Game& game) {
  if (Entity* e = WorldRegistry::of(game).localPlayer.get()) return e;
  NetworkIdentity* id = clientPlayer(game);
  return id != nullptr ? id->gameObject().GetComponent<Entity>() : nullptr;
}

std::uint32_t LocalPlayer::NetId(Game& game) {
  if (Entity* e = WorldRegistry::of(game).localPlayer.get()) return e->netId();
  // The id comes straight from the identity, so it is found even for an object without an Entity,
  // where Get returns nullptr.
  NetworkIdentity* id = clientPlayer(game);
  return id != nullptr ? id->netId() : 0;
}

}  // namespace tessera
