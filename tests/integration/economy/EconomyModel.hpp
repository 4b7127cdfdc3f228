#pragma once
// The economy of a few players on the real server code, driven at random: each step runs one
// action of a table (the same handler bodies the network calls) and then checks the
// invariants: every item exists exactly once, gold and gems change only by what a shop or the
// store creates or takes, nothing is negative, and what each online player holds equals what
// the store holds. Other economy features add their actions to the table (Actions()) and their
// holdings to Holdings().
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../HeadlessClient.hpp"
#include "server/GameServer.hpp"
#include "server/TempDir.hpp"

namespace tessera {
class ServerPlayer;
struct CharacterRecord;
}

namespace tessera::test {

// Everything of value in the world: items by (hash, level, rarity), gold (carried and banked)
// and gems.
struct Holdings {
  std::map<std::tuple<std::int32_t, std::uint32_t, std::uint8_t>, std::int64_t> items;
  std::int64_t gold = 0;
  std::int64_t gems = 0;
  bool operator==(const Holdings&) const = default;
  Holdings operator+(const Holdings& delta) const;
  std::string describe() const;
};

class EconomyModel {
 public:
  static constexpr int kPlayers = 3;

  // An action: runs on the server with an actor, another player and the random source, and says
  // which changes of the world's holdings it may cause besides none at all (a purchase its bundle
  // and price, a sale its proceeds, a fusion its copies and materials).
  struct Action {
    const char* name;
    double weight;
    std::function<std::vector<Holdings>(EconomyModel& m, ServerPlayer& actor, ServerPlayer& other)> run;
  };
  static std::vector<Action>& Actions();
  // What one stored character holds, counted into `into`; other features add what they keep.
  using Counter = std::function<void(const CharacterRecord& r, Holdings& into)>;
  static std::vector<Counter>& Counters();

  explicit EconomyModel(std::uint32_t seed);
  ~EconomyModel();

  // One random action; the invariants after it. False (with the reason recorded) on a breach.
  bool Step();
  const std::string& failure() const { return failure_; }
  const std::vector<std::string>& trail() const { return trail_; }

  // For the actions.
  std::mt19937& rng() { return rng_; }
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  GameServer& server() { return *server_; }
  ServerPlayer* player(int i);
  void restart();
  void reconnect(int i);
  // The player's client goes away (the server saves and lets the character go) and comes back.
  void leave(int i);
  void comeBack(int i);
  void frame(double seconds = 0.05);
  int indexOf(ServerPlayer& p) const;
  // The holdings of every character, read from the store.
  Holdings storedHoldings();
  // A first-class check: an online player's valuables in memory equal the store's.
  std::string memoryMatchesStore();

 private:
  void start();
  void connect(int i);
  std::string check(const Holdings& before, const std::vector<Holdings>& allowed, const char* action);

  TempDir dir_;
  ServerSettings settings_;
  std::unique_ptr<GameServer> server_;
  std::vector<std::unique_ptr<HeadlessClient>> clients_;
  std::mt19937 rng_;
  std::string failure_;
  std::vector<std::string> trail_;
};

}  // namespace tessera::test
