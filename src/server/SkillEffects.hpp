#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Vector2.hpp"

namespace tessera {

class BuffSkill;
class Entity;
class Player;
class ProjectileSkillEffect;
class ScriptableSkill;
struct ProjectileShot;

// What each kind of skill does on the server once the cast rules accepted it: a hit on the
// target, a blast around a chosen point, a heal, a blow all around, a volley of projectiles,
// an area left burning, a shield, a buff. Players and monsters cast through here alike; damage
// goes through the caster's own DealDamageAt, so every hit follows the one combat rule.
class SkillEffects {
 public:
  // Buff the aura shield gives its caster for the shield's `timer`.
  static constexpr const char* kShieldBuff = "Shield";
  static constexpr float kAreaSeconds = 5.0f;
  // A chosen point is good for this long after the tap that chose it.
  static constexpr double kPointSeconds = 3.0;

  // `point`: the spell's chosen target point, when the caster chose one.
  static bool Apply(Entity& caster, const ScriptableSkill& skill, std::optional<Vector2> point);
  // One projectile of a volley, whose arrival hits through the caster.
  static ProjectileSkillEffect* Fire(Entity& caster, const ProjectileShot& shot);

  // The skill's factor on the caster's medium damage, with its damage bonuses.
  static std::int32_t Damage(const Entity& caster, float factor);
  // Adds or refreshes `buff` on `holder`; `seconds` replaces the template's time. Spawns the
  // buff's effect object when it is new.
  static void GiveBuff(Entity& giver, Entity& holder, const BuffSkill& buff, std::int32_t level,
                       std::optional<float> seconds = std::nullopt);

  // Living entities `caster` may attack within `radius` tiles of the tile at `around`.
  static std::vector<Entity*> AttackableAround(const Entity& caster, Vector2 around, std::uint8_t radius);
  // The caster and the living members of its party and its guild within `radius` tiles: who a
  // friendly spell around the caster reaches.
  static std::vector<Entity*> FriendsAround(Entity& caster, std::uint8_t radius);
  // Whether `b` is in `a`'s party or guild.
  static bool Allied(const Player& a, const Player& b);
};

}  // namespace tessera
