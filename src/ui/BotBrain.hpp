#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class Entity;
class ItemDrop;
class Monster;
class Player;
class Random;

// What a load-test bot does in the world, as a player would: walks to its home field, fights
// the nearest monster there from the cell beside it, picks up what its kills drop (gold and
// items, so the purse, the bag and the experience move), wanders when nothing is in reach and
// asks to respawn when it falls. It only sends what a player's taps would send, and it reads
// the replicated state only, so it runs with the others' objects left unsimulated.
class BotBrain {
 public:
  static constexpr float kFightReach = 8.0f;
  static constexpr float kLootReach = 10.0f;
  static constexpr int kWalkCells = 4;
  static constexpr float kLegCells = 12.0f;  // one walk toward home: short enough for the path search
  static constexpr float kHomeRadius = 6.0f;

  // `home`: where the bot's field is; without one it plays where it entered.
  explicit BotBrain(ClientApp& client, std::optional<Vector2> home = std::nullopt) : client_(client), home_(home) {}

  void Update(double seconds);
  std::uint64_t actions() const { return actions_; }
  std::uint64_t pickups() const { return pickups_; }

  // Where the server last put the entity: its next cell while it walks, else its last stop.
  // A client that does not simulate the entity never moves its transform.
  static Vector2 PositionOf(const Entity& entity);

 private:
  void Decide(Player& me, Random& random);
  bool Loot(Player& me);
  bool Fight(Player& me);
  void Roam(Player& me, Random& random);
  void WalkTo(Player& me, Vector2 to);
  Monster* NearestMonster(Player& me) const;
  ItemDrop* NearestLoot(Player& me) const;

  ClientApp& client_;
  std::optional<Vector2> home_;
  double untilDecision_ = 0.0;
  double untilAttack_ = 0.0;
  double untilTarget_ = 0.0;
  std::uint32_t fightingId_ = 0;
  double fightTime_ = 0.0;
  std::uint32_t lootId_ = 0;
  int lootTries_ = 0;
  std::vector<std::uint32_t> givenUp_;  // drops it could not take (a full bag, out of reach)
  std::uint64_t actions_ = 0;
  std::uint64_t pickups_ = 0;
};

}  // namespace tessera
