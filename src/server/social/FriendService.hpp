#pragma once

#include <cstdint>
#include <string>

#include "server/social/SocialContext.hpp"

namespace tessera {

class Player;

// Friend lists on the server: loaded into the owner's replicated list when it enters, kept
// within their limits, written to the store on every change, and the online marks of everyone
// who lists a player follow that player in and out.
class FriendService {
 public:
  explicit FriendService(SocialContext context) : ctx_(context) {}

  void PlayerEntered(Player& player);
  void PlayerLeft(Player& player);
  void Add(Player& sender, std::uint32_t playerId, bool ignored);
  void Remove(Player& sender, const std::string& name);

 private:
  void Save(Player& owner);
  void MarkOnline(Player& player, bool online);

  SocialContext ctx_;
};

}  // namespace tessera
