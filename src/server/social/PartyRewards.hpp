#pragma once

#include <cstdint>

namespace tessera {

class ServerPlayer;

// What a party shares: the experience of a kill and the gold one member picks up, among the
// members who are near (those who see the player), when the party's master switched it on.
class PartyRewards {
 public:
  static void CreditExperience(ServerPlayer& killer, std::int64_t total);
  // Credits the other members their parts and returns what is left for the one who picked it up.
  static std::int64_t ShareGold(ServerPlayer& picker, std::int64_t amount);
};

}  // namespace tessera
