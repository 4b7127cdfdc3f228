#pragma once

#include <cstdint>

namespace tessera {

class Entity;
class Random;

// The server's damage rule: a hit may miss (the attacker's `missMin` percent), may be blocked
// (the target's buffs' block chance), may be critical (the attacker's crit chance doubles it),
// and the target's armor takes a part of it. Every hit that lands also starts both sides'
// combat timers, lets a monster take the attacker as target, trains a player's Defense and,
// when it kills, names the killer for the loot.
class ServerCombat {
 public:
  enum class Outcome : std::uint8_t { Missed, Blocked, Hit, Critical };

  struct Result {
    Outcome outcome = Outcome::Missed;
    std::int32_t damage = 0;
    bool killed = false;
  };

  static Result Hit(Entity& attacker, Entity& target, std::int32_t amount, Random& random);
  // Heals a living target by at most what it misses; shows the number; returns what it healed.
  static std::int32_t Heal(Entity& healer, Entity& target, std::int32_t amount, Random& random);
};

}  // namespace tessera
