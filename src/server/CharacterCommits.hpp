#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "server/store/Settlement.hpp"

namespace tessera {

class Game;
class ServerPlayer;
class Store;

// The way to the store for a change that must not wait for the periodic save: a pick-up of value,
// a purchase, a settlement between players, a logout. It writes the players' whole records at
// once, so a crash a moment later cannot lose the change or keep one half of an exchange. A
// service of the server's Game: handlers reach it with CharacterCommits::of(game).
class CharacterCommits {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds

  CharacterCommits(Game& game, Store& store, Clock now);

  static CharacterCommits* of(Game& game);

  // The player's whole record, now. False (logged) when it could not be written; the player
  // keeps playing and the next commit or the logout tries again.
  bool commit(ServerPlayer& player);
  // The players' whole records and the rest of `settlement`, all or nothing. False (nothing
  // written) when the store refused or failed; the caller then undoes the exchange in the world.
  // Once settled, the new deliveries, stall entries and listings of `settlement` carry their ids.
  bool settle(std::initializer_list<ServerPlayer*> players, Settlement& settlement);
  bool settle(const std::vector<ServerPlayer*>& players, Settlement& settlement);
  bool settle(std::initializer_list<ServerPlayer*> players) {
    Settlement none;
    return settle(players, none);
  }
  // True only when the store says the transaction's gems were credited; false when it was not,
  // or the store could not say (logged).
  bool receiptCredited(std::string_view transactionId);
  // The Unix clock the settlements are stamped with.
  std::int64_t now() const { return now_(); }

 private:
  Game& game_;
  Store& store_;
  Clock now_;
};

}  // namespace tessera
