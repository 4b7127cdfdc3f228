#pragma once

#include <cstdint>

namespace tessera {

class Entity;
class Random;
struct Skill;

// The server's damage rule: a hit may miss (the attacker's `missMin` percent), may be critical
// (the attacker's crit chance doubles it), and the target's armor takes a part of it. Every hit
// that lands also starts both sides' combat timers, lets a monster take the attacker as target
// and, when it kills, names the killer for the loot.
class ServerCombat {
 public:
  enum class Outcome : std::uint8_t { Missed, Hit, Critical };

  struct Result {
    Outcome outcome = Outcome::Missed;
    std::int32_t damage = 0;
    bool killed = false;
  };

  // The raw damage of `skill` cast by `attacker`: the skill's factor on the stats' medium damage.
  static std::int32_t SkillDamage(const Entity& attacker, const Skill& skill);
  static Result Hit(Entity& attacker, Entity& target, std::int32_t amount, Random& random);
};

}  // namespace tessera
