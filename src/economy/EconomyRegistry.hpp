#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/ShopAttribute.hpp"

namespace tessera {

class EconomyServerRules;
class Game;

// The economy's state of one Game. On a server: the rules the game server supplies. On a
// client: what the server last told this player (the gem packs, the rename answer), and who
// wants to hear of it.
class EconomyRegistry {
 public:
  static EconomyRegistry& of(Game& game);

  // Server.
  EconomyServerRules* rules = nullptr;

  // Client.
  std::vector<ShopAttribute> packs;
  std::string renameMessage;
  int renameMessages = 0;  // counts the answers, so a window sees a repeated text arrive
  std::function<void()> onRenameMessage;
  // The server is done with a store transaction (credited now or before): its receipt may go.
  std::function<void(const std::string& transactionId)> onReceiptDone;
};

}  // namespace tessera
