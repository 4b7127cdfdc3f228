#include "server/ServerCombat.hpp"

#include <algorithm>
#include <cmath>

#include "data/DamageSkill.hpp"
#include "data/EntityStats.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/Skill.hpp"
#include "engine/Game.hpp"
#include "engine/Random.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/Entity.hpp"

namespace tessera {

std::int32_t ServerCombat::SkillDamage(const Entity& attacker, const Skill& skill) {
  const ScriptableSkill* data = ScriptableSkill::Find(skill.hash);
  const auto* damage = dynamic_cast<const DamageSkill*>(data);
  float factor = damage != nullptr && damage->damage > 0.0f ? damage->damage : 1.0f;
  std::int32_t medium = EntityStats::DamageMedium(attacker.actualClassStat(), attacker.attack(), attacker.level());
  double raw = std::max(1.0, static_cast<double>(medium) * static_cast<double>(factor));
  return static_cast<std::int32_t>(std::min(raw, 1.0e9));
}

ServerCombat::Result ServerCombat::Hit(Entity& attacker, Entity& target, std::int32_t amount, Random& random) {
  Result result;
  if (target.health() <= 0 || target.invincible) return result;
  double now = attacker.game().clock().unscaledTime();
  attacker.setLastCombatTime(now);
  target.setLastCombatTime(now);
  target.OnAggro(&attacker);
  if (random.Range(0, 100) < attacker.missMin) {
    target.RpcOnDamageReceived(0, DamageType::Miss);
    return result;
  }
  result.outcome = random.value() < attacker.crit() ? Outcome::Critical : Outcome::Hit;
  std::int64_t damage = std::max<std::int64_t>(amount, 1);
  if (result.outcome == Outcome::Critical) damage *= 2;
  damage = std::max<std::int64_t>(1, damage - target.armor() / 2);
  damage = std::min<std::int64_t>(damage, target.health());
  result.damage = static_cast<std::int32_t>(damage);
  target.setHealth(target.health() - result.damage);
  target.RpcOnDamageReceived(result.damage,
                             result.outcome == Outcome::Critical ? DamageType::Crit : DamageType::Normal);
  if (target.health() <= 0) {
    result.killed = true;
    if (NetworkIdentity* id = attacker.GetComponent<NetworkIdentity>()) target.killerNetID = id->netId();
  }
  return result;
}

}  // namespace tessera
