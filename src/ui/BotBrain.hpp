#pragma once

#include <cstdint>

namespace tessera {

class ClientApp;
class Random;

// What a load-test bot does in the world: fights the nearest monster in reach, otherwise walks
// a few cells somewhere, and asks to respawn when it falls. It only sends what a player's taps
// would send.
class BotBrain {
 public:
  static constexpr float kFightReach = 8.0f;
  static constexpr int kWalkCells = 4;

  explicit BotBrain(ClientApp& client) : client_(client) {}

  void Update(double seconds);
  std::uint64_t actions() const { return actions_; }

 private:
  void Decide(Random& random);

  ClientApp& client_;
  double untilDecision_ = 0.0;
  double untilAttack_ = 0.0;
  std::uint32_t fightingId_ = 0;
  std::uint64_t actions_ = 0;
};

}  // namespace tessera
