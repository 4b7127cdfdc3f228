#pragma once

#include <cstdint>

namespace tessera {

class ServerPlayer;
struct CharacterRecord;

// What the server keeps of a player's purchases beside the replicated fields: the day of the
// gem allowance and the renames paid for.
struct PurchaseMemo {
  std::int64_t dailyCoinsDay = 0;  // Unix days
  std::int32_t renames = 0;
};

// Carries the economy's part of a character between its record and the player: the gem
// allowance, VIP time, the name colour, renames and the running craft. Times in the record are
// Unix seconds, so a craft or VIP time goes on while the server is down; in the world they are
// server time, which starts again at each start.
class CharacterEconomy {
 public:
  static void Load(ServerPlayer& player, const CharacterRecord& record, std::int64_t unixNow);
  static void Store(const ServerPlayer& player, CharacterRecord& record, std::int64_t unixNow);
  // A new day gives the full allowance again; true when it did.
  static bool RefreshDailyCoins(ServerPlayer& player, std::int64_t unixNow);
  static std::int64_t UnixNow();
};

}  // namespace tessera
