/*
 * Turns an accepted cast into its results in the world. Apply() runs the skill's own rule, then
 * picks a helper by the skill's concrete type; the helper finds its victims or friends, works out
 * one amount with Damage() and hands it to the caster's DealDamageAt or HealAt. A false return
 * means that nothing was done for want of a target, point, area or buff. Projectiles take a longer
 * path: Fire() leaves a callback on the shot, and the damage is dealt when it arrives. Sizes and
 * ranges count in tiles, and buff times follow the holder's network time.
 */
#include "server/SkillEffects.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/AOEDamageSkill.hpp"
#include "data/AuraShield.hpp"
#include "data/BuffSkill.hpp"
#include "data/BuffStats.hpp"
#include "data/EntityStats.hpp"
#include "data/PlayerStats.hpp"
#include "data/SpawnArea.hpp"
#include "world/AreaObjects.hpp"
#include "data/TargetDamageSkill.hpp"
#include "data/TargetDamageSkillSelect.hpp"
#include "data/TargetHealSkill.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "server/ServerCombat.hpp"
#include "server/social/ServerSocial.hpp"
#include "social/PartySystem.hpp"
#include "social/SocialRegistry.hpp"
#include "world/BuffSkillEffect.hpp"
#include "world/GridManager.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/SpawnedArea.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

namespace {

// How near a shot to a fixed point must pass an entity to hit it (the entity's cell).
constexpr float kTouchDistance = 1.25f;

// A size of 0 or less still covers 1 tile, and anything above 16 is cut to 16, which also keeps
// the narrowing cast from wrapping.
std::uint8_t tiles(std::int32_t n) { return static_cast<std::uint8_t>(std::clamp(n, 1, 16)); }

std::int32_t hashOf(const ScriptableSkill& skill) { return GetStableHashCode(skill.name()); }

// The point a spell lands on: the chosen point within reach, else the target, else nothing.
std::optional<Vector2> landingPoint(const Entity& caster, std::int32_t range, std::optional<Vector2> point) {
  // The extra half tile lets a range count to the edge of a tile: range 3 reaches 3.5.
  const float reach = static_cast<float>(range) + 0.5f;
  // A point that is too far or out of sight does not end the cast; the caster's living target is
  // tried next, and only when that fails too is there no landing point.
  if (point && Vector2::Distance(*point, caster.position2D()) <= reach && caster.isInlineOfSight(*point)) return point;
  const Entity* t = caster.target();
  if (t != nullptr && t != &caster && t->health() > 0 && Vector2::Distance(t->position2D(), caster.position2D()) <= reach) {
    return t->position2D();
  }
  return std::nullopt;
}

void hitAll(Entity& caster, const std::vector<Entity*>& victims, std::int32_t amount) {
  for (Entity* e : victims) caster.DealDamageAt(e, amount, 0.0f, 1);
}

bool targetDamage(Entity& caster, const DamageSkill& skill) {
  Entity* t = caster.target();
  if (t == nullptr || !caster.CanAttack(*t)) return false;
  caster.DealDamageAt(t, SkillEffects::Damage(caster, skill.damage), 0.0f, 1);
  caster.RpcSpawnEffectTarget(hashOf(skill), t);
  return true;
}

bool selectDamage(Entity& caster, const DamageSkill& skill, std::optional<Vector2> point) {
  std::optional<Vector2> at = landingPoint(caster, skill.range, point);
  if (!at) return false;
  // The spell counts as cast once it has a place to land, even when nobody stands there.
  hitAll(caster, SkillEffects::AttackableAround(caster, *at, tiles(skill.size)), SkillEffects::Damage(caster, skill.damage));
  caster.RpcSpawnEffect(hashOf(skill), *at);
  return true;
}

// A heal with a size above 1, or no reach at all, heals every friend around the caster; else the
// target when it is a friend in reach, else the caster itself.
bool heal(Entity& caster, const TargetHealSkill& skill) {
  // Worked out once, before the loop, so each friend is healed by the same amount even if a buff
  // given along the way changes the caster's stats.
  const std::int32_t amount = SkillEffects::Damage(caster, skill.damage);
  std::vector<Entity*> who;
  if (skill.size > 1 || skill.range == 0) {
    who = SkillEffects::FriendsAround(caster, tiles(skill.size));
  } else {
    Entity* t = caster.target();
    const float reach = static_cast<float>(skill.range) + 0.5f;
    // A friend here is a living player whom the caster may not attack. Party and guild matter only
    // to the heal around the caster, through FriendsAround.
    bool friendInReach = t != nullptr && t->isPlayer() && t->health() > 0 && !caster.CanAttack(*t) &&
                         Vector2::Distance(t->position2D(), caster.position2D()) <= reach;
    who.push_back(friendInReach ? t : &caster);
  }
  const auto* buff = dynamic_cast<const BuffSkill*>(skill.buff.get());
  for (Entity* e : who) {
    caster.HealAt(e, amount, 0.0f, 1);
    caster.RpcSpawnEffectTarget(hashOf(skill), e);
    // The caster's class stat serves as the buff's level, raised to at least 1.
    if (buff != nullptr) SkillEffects::GiveBuff(caster, *e, *buff, std::max(1, caster.actualClassStat()));
  }
  return !who.empty();
}

bool areaDamage(Entity& caster, const AOEDamageSkill& skill) {
  // The larger of the two numbers wins: range 2 with size 4 strikes 4 tiles around the caster.
  const auto radius = tiles(std::max<std::int32_t>(skill.range, skill.size));
  hitAll(caster, SkillEffects::AttackableAround(caster, caster.position2D(), radius), SkillEffects::Damage(caster, skill.damage));
  caster.RpcSpawnEffect(hashOf(skill), caster.position2D());
  return true;
}

bool spawnArea(Entity& caster, const SpawnArea& skill, std::optional<Vector2> point) {
  // An area with no reach (a priest's sanctuary) lies under the caster.
  std::optional<Vector2> at = skill.range <= 0 ? std::optional<Vector2>(caster.position2D()) : landingPoint(caster, skill.range, point);
  if (!at) return false;
  Cell cell = Utils::CellOf(*at);
  // The area is moved to the centre of its cell, wherever inside the cell the point was chosen.
  Vector2 c = cell.center();
  GameObject* object = caster.scene().Instantiate(skill.gob, Vector3(c.x, c.y, 0.0f));
  SpawnedArea* area = object != nullptr ? object->GetComponent<SpawnedArea>() : nullptr;
  // A trap or a healing area keeps its own lifetime and rules.
  if (area == nullptr && object != nullptr &&
      AreaObjects::Configure(*object, caster, {.amount = SkillEffects::Damage(caster, skill.damage), .spellName = skill.name()})) {
    NetworkServer::Of(caster.game()).Spawn(*object);
    return true;
  }
  if (area == nullptr) {
    // The object was created but never spawned on the network, so it is destroyed here rather than
    // left in the scene.
    if (object != nullptr) caster.scene().Destroy(*object);
    caster.game().log().warn(skill.name() + ": missing area " + skill.gob);
    return false;
  }
  // Filled in before Spawn, so that the area already has its owner, damage and lifetime when it
  // goes out on the network.
  area->caster = caster;
  area->damage = SkillEffects::Damage(caster, skill.damage);
  area->lifetime = SkillEffects::kAreaSeconds;
  NetworkServer::Of(caster.game()).Spawn(*object);
  return true;
}

bool shield(Entity& caster, const AuraShield& skill) {
  const auto* buff = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(std::string_view(SkillEffects::kShieldBuff)));
  if (buff == nullptr) {
    caster.game().log().warn(skill.name() + ": missing buff " + SkillEffects::kShieldBuff);
    return false;
  }
  // The shield's own timer replaces the buff's time, with a floor of 0.1 seconds so that a timer
  // of 0 does not give a buff that has already ended.
  SkillEffects::GiveBuff(caster, caster, *buff, std::max(1, caster.actualClassStat()), std::max(0.1f, skill.timer));
  return true;
}

// A buff cast as a skill goes on the target when that is a friend in reach, else on the caster.
bool castBuff(Entity& caster, const BuffSkill& skill) {
  Entity* holder = &caster;
  Entity* t = caster.target();
  const float reach = static_cast<float>(skill.range) + 0.5f;
  if (t != nullptr && t->isPlayer() && t->health() > 0 && !caster.CanAttack(*t) &&
      Vector2::Distance(t->position2D(), caster.position2D()) <= reach) {
    holder = t;
  }
  SkillEffects::GiveBuff(caster, *holder, skill, std::max(1, caster.actualClassStat()));
  caster.RpcSpawnEffectTarget(hashOf(skill), holder);
  return true;
}

}  // namespace

// The type tests run in order and the first match decides. A new kind of skill needs a line here,
// or else it falls through to the last return and reports success with no further effect.
bool SkillEffects::Apply(Entity& caster, const ScriptableSkill& skill, std::optional<Vector2> point) {
  // The kinds' own rule first: a volley spends its ammunition and fires, the rest succeed.
  if (!skill.Apply(caster)) return false;
  if (const auto* s = dynamic_cast<const TargetDamageSkill*>(&skill)) return targetDamage(caster, *s);
  if (const auto* s = dynamic_cast<const TargetDamageSkillSelect*>(&skill)) return selectDamage(caster, *s, point);
  if (const auto* s = dynamic_cast<const TargetHealSkill*>(&skill)) return heal(caster, *s);
  if (const auto* s = dynamic_cast<const AOEDamageSkill*>(&skill)) return areaDamage(caster, *s);
  if (const auto* s = dynamic_cast<const SpawnArea*>(&skill)) return spawnArea(caster, *s, point);
  if (const auto* s = dynamic_cast<const AuraShield*>(&skill)) return shield(caster, *s);
  if (const auto* s = dynamic_cast<const BuffSkill*>(&skill)) return castBuff(caster, *s);
  return true;  // the volley: its projectiles hit when they arrive
}

ProjectileSkillEffect* SkillEffects::Fire(Entity& caster, const ProjectileShot& shot) {
  ProjectileSkillEffect* p = ProjectileSkillEffect::Fire(caster, shot);
  if (p == nullptr) {
    caster.game().log().warn(shot.projectile + ": missing projectile");
    return nullptr;
  }
  // The amount is fixed at launch and copied into the callback, so buffs or equipment changed
  // during the flight do not alter the hit. The caster is looked up again on arrival, since it may
  // be gone by then, and must still be allowed to attack the victim.
  const std::int32_t amount = Damage(caster, shot.damage);
  p->onHit = [amount](ProjectileSkillEffect& self, Entity& victim) {
    Entity* by = self.caster();
    if (by == nullptr || !by->CanAttack(victim)) return;
    // A shot flying to a fixed point hits what it touches, not a target that stepped aside.
    const bool fixedPoint = self.vector2Target() != Vector2::zero();
    if (fixedPoint && Vector2::Distance(victim.position2D(), self.transform().position().xy()) > kTouchDistance) return;
    by->DealDamageAt(&victim, amount, 0.0f, 1);
  };
  return p;
}

// A factor of 0 or less counts as 1. Flat bonuses are added after the factor, and the percentage
// applies to the sum: medium 20, factor 1.5, equipment 4, buff bonus 6 and 25 percent give (30 + 4
// + 6) * 1.25 = 50. The result stays between 1 and 1.0e9, which fits the 32-bit return type.
std::int32_t SkillEffects::Damage(const Entity& caster, float factor) {
  const double f = factor > 0.0f ? static_cast<double>(factor) : 1.0;
  const std::int32_t medium = EntityStats::DamageMedium(caster.actualClassStat(), caster.attack(), caster.level());
  std::int32_t flat = 0;
  if (const auto* player = dynamic_cast<const Player*>(&caster); player != nullptr && player->equipment.size() > 0) {
    // Only players wear equipment, so for other casters this part stays 0.
    flat = PlayerStats::GetDamageBonus({&player->equipment[0], player->equipment.size()});
  }
  const BuffBonuses buffs = BuffStats::Total(caster.buffs, caster.networkTime());
  const double raw = (std::max(1.0, medium * f) + flat + buffs.damageBonus) * (1.0 + buffs.damagePctBonus / 100.0);
  return static_cast<std::int32_t>(std::clamp(std::floor(raw), 1.0, 1.0e9));
}

void SkillEffects::GiveBuff(Entity& giver, Entity& holder, const BuffSkill& buff, std::int32_t level,
                            std::optional<float> seconds) {
  const double now = holder.networkTime();
  NetworkIdentity* by = giver.netIdentity();
  // A giver with no network identity is recorded as id 0.
  Buff record = Buff::Make(by != nullptr ? by->netId() : 0, buff, level, now);
  // The end must be replaced before the record is handed to the holder, in the holder's own clock.
  if (seconds) record.buffTimeEnd = now + *seconds;
  holder.AddOrRefreshBuff(record);
  // An effect already shown sees the remaining time grow and goes by itself: the renewed buff
  // gets a new one.
  if (GameObject* effect = buff.SpawnEffect(holder.gameObject())) {
    if (auto* shown = effect->GetComponent<BuffSkillEffect>()) {
      shown->setCaster(&giver);
      shown->setTarget(&holder);
      shown->setBuffName(buff.name());
      NetworkServer::Of(holder.game()).Spawn(*effect);
    } else {
      holder.scene().Destroy(*effect);
    }
  }
}

std::vector<Entity*> SkillEffects::AttackableAround(const Entity& caster, Vector2 around, std::uint8_t radius) {
  GridManager* grid = WorldRegistry::of(caster.game()).gridManager.get();
  WorldTile* tile = grid != nullptr ? grid->TileAt(Utils::CellOf(around)) : nullptr;
  if (tile == nullptr) return {};
  // The answer lands in the static WorldTile::entityListInRange, which the next query may
  // overwrite. It is copied out before this function returns, so callers can deal damage while
  // walking their own list.
  tile->GetAttackableListEntityInRange(radius, &caster);
  // The query walks out from the neighbours: the tile at the centre is asked on its own.
  std::vector<Entity*> found;
  if (Entity* own = tile->GetAttackableEntity(&caster)) found.push_back(own);
  for (Entity* e : WorldTile::entityListInRange) {
    // The same entity can turn up twice, and without this test it would be hit twice.
    if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
  }
  std::vector<Entity*> out;
  for (Entity* e : found) {
    // Sight is measured from the caster, not from the centre of the blast.
    if (e != nullptr && e->health() > 0 && caster.isInlineOfSight(e->position2D())) out.push_back(e);
  }
  return out;
}

bool SkillEffects::Allied(const Player& a, const Player& b) {
  // A party id of 0 means no party, and an empty guild name means no guild; without that second
  // test, two players without a guild would count as guild mates.
  const Party& party = a.party.get();
  const bool partner = party.partyId > 0 && PartySystem::Contains(party, b.id.get());
  const bool guildMate = !a.guild.get().empty() && a.guild.get() == b.guild.get();
  return partner || guildMate;
}

// The server's own list of who is online: the client's list of the players it sees is empty here.
std::vector<Entity*> SkillEffects::FriendsAround(Entity& caster, std::uint8_t radius) {
  // The caster always comes first, so the list is never empty. A caster that is not a player gets
  // only itself.
  std::vector<Entity*> out{&caster};
  const auto* self = dynamic_cast<const Player*>(&caster);
  auto* social = dynamic_cast<ServerSocial*>(SocialRegistry::of(caster.game()).rules);
  if (self == nullptr || social == nullptr) return out;
  const Cell here = Utils::CellOf(caster.position2D());
  for (Player* p : social->online().All()) {
    if (p == nullptr || p == self || p->health() <= 0 || !Allied(*self, *p)) continue;
    // Distance is counted between cells, not between exact positions.
    if (Utils::CellOf(p->position2D()).distance(here) <= radius) out.push_back(p);
  }
  return out;
}

}  // namespace tessera
