#pragma once

#include "economy/EconomyCommands.hpp"
#include "engine/BoxCollider2D.hpp"
#include "economy/MarketCalls.hpp"
#include "engine/GameObject.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "social/PlayerChat.hpp"
#include "world/MovementManager.hpp"
#include "world/NetworkName.hpp"

namespace tessera {

class Scene;

// The templates of the server's scene: the player and the monster built with the server's rule
// classes, every other world template as both sides build it. A client spawns the same asset ids
// with the plain classes; the networked components come in the same order on both sides.
class ServerTemplates {
 public:
  static constexpr const char* kPlayer = "Player";
  static constexpr const char* kPlayerAsset = "706c6179-6572-4000-8000-000000000001";

  static bool Register(Scene& scene);

  // The player object with `P` as its player class (the server's or a client's).
  template <class P>
  static void BuildPlayer(GameObject& o) {
    // The bank, stall and auction calls are Player calls with their bodies in the economy.
    static const bool market = MarketCalls::Register();
    (void)market;
    o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kPlayerAsset));
    o.AddComponent<NetworkName>();
    P& player = o.AddComponent<P>();
    o.AddComponent<PlayerSyncToOwner>();
    MovementManager& move = o.AddComponent<MovementManager>();
    player.movementManager = move;
    move.entity = player;
    o.AddComponent<PlayerChat>();
    EconomyCommands::Register();
    o.AddComponent<BoxCollider2D>().offset = {0.0f, 0.0f};
  }
};

}  // namespace tessera
