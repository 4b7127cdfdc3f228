/*
 * Walks the server's connections and sends each one's player a targeted popup, counting the sends.
 * The count says how many players were addressed, not how many clients displayed the message.
 */
#include "player/SoftPopupBroadcast.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/SideGuard.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"

namespace tessera {

std::size_t SoftPopupBroadcast::SendSoftPopupToEveryOne(const std::string& message, bool withTrumpet) {
  // Off the server the guard fails and 0 is returned before the connections are touched.
  if (!RequireServer("System.Void Player::SendSoftPopupToEveryOne(System.String,System.Boolean)")) return 0;
  std::size_t reached = 0;
  // Every connection that has a player in the world; one still signing in has none yet.
  for (const auto& [id, connection] : NetworkServer::Of(Game::current()).connections()) {
    (void)id;
    NetworkIdentity* identity = connection->identity();
    Player* player = identity != nullptr ? identity->gameObject().GetComponent<Player>() : nullptr;
    // A player already marked for destruction is passed over and not counted.
    if (player == nullptr || player->gameObject().destroyRequested()) continue;
    if (withTrumpet) {
      player->TargetSoftPopupWithTrumpet(255, 255, 255, message);
    } else {
      player->TargetSoftPopup(255, 255, 255, message);
    }
    ++reached;
  }
  return reached;
}

}  // namespace tessera
