/*
 * Settles one blow or one heal at a time, changing the target's health and showing the result
 * through RpcOnDamageReceived(). Hit() works in a fixed order: a dead or invincible target ends it
 * at once, then miss, block and critical are rolled, then armor and remaining health limit the
 * damage. No state is kept between calls, and the caller supplies the Random.
 */
#include "server/ServerCombat.hpp"

#include <algorithm>
#include <cmath>

#include "data/BuffStats.hpp"
#include "engine/Game.hpp"
#include "engine/Random.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "server/ServerPlayer.hpp"
#include "world/Entity.hpp"

namespace tessera {

ServerCombat::Result ServerCombat::Hit(Entity& attacker, Entity& target, std::int32_t amount, Random& random) {
  Result result;
  if (target.health() <= 0 || target.invincible) return result;
  double now = attacker.game().clock().unscaledTime();
  // Set before the rolls, so a missed or blocked blow also counts as combat and reaches OnAggro().
  attacker.setLastCombatTime(now);
  target.setLastCombatTime(now);
  target.OnAggro(&attacker);
  if (random.Range(0, 100) < attacker.missMin) {
    target.RpcOnDamageReceived(0, DamageType::Miss);
    return result;
  }
  if (random.value() < BuffStats::Total(target.buffs, target.networkTime()).blockChanceBonus) {
    result.outcome = Outcome::Blocked;
    target.RpcOnDamageReceived(0, DamageType::Miss);
    return result;
  }
  result.outcome = random.value() < attacker.crit() ? Outcome::Critical : Outcome::Hit;
  std::int64_t damage = std::max<std::int64_t>(amount, 1);
  if (result.outcome == Outcome::Critical) damage *= 2;
  // An amount of 30, critical, against armor 20 gives 60 - 10 = 50; with 45 health left, 45 is
  // dealt.
  damage = std::max<std::int64_t>(1, damage - target.armor() / 2);
  damage = std::min<std::int64_t>(damage, target.health());
  result.damage = static_cast<std::int32_t>(damage);
  target.setHealth(target.health() - result.damage);
  target.RpcOnDamageReceived(result.damage,
                             result.outcome == Outcome::Critical ? DamageType::Crit : DamageType::Normal);
  if (auto* player = dynamic_cast<ServerPlayer*>(&target)) player->AddDefenseExperience(result.damage);
  if (target.health() <= 0) {
    result.killed = true;
    if (NetworkIdentity* id = attacker.GetComponent<NetworkIdentity>()) target.killerNetID = id->netId();
  }
  return result;
}

std::int32_t ServerCombat::Heal(Entity& healer, Entity& target, std::int32_t amount, Random& random) {
  if (target.health() <= 0 || amount <= 0) return 0;
  const bool critical = random.value() < healer.crit();
  std::int64_t wanted = critical ? std::int64_t{amount} * 2 : amount;
  // For a target missing 30, a critical 20 wants 40 and heals 30.
  const std::int64_t healed = std::min<std::int64_t>(wanted, target.healthMax() - target.health());
  if (healed > 0) target.setHealth(target.health() + static_cast<std::int32_t>(healed));
  target.RpcOnDamageReceived(static_cast<std::int32_t>(std::max<std::int64_t>(0, healed)),
                             critical ? DamageType::HealCrit : DamageType::Heal);
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, healed));
}

}  // namespace tessera
