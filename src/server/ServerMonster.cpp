/*
 * Runs a monster's life on the server: its strength from level and species, its fights, its
 * wandering, its death and its return. UpdateServer is the hub; on each call it picks the dead,
 * fighting or idle branch and returns the name of the state that results. The branches share one
 * walker, which holds the current path, and startTile, the home that wandering, giving up a chase
 * and respawning all refer to. Damage, healing and skill effects are passed on to ServerCombat and
 * SkillEffects.
 */
#include "server/ServerMonster.hpp"

#include <algorithm>
#include <cmath>

#include "data/AOEDamageSkill.hpp"
#include "data/EntityStats.hpp"
#include "data/MonsterRewards.hpp"
#include "data/MonsterSpecies.hpp"
#include "server/social/PartyRewards.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableLoots.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "server/ServerCombat.hpp"
#include "server/ServerPlayer.hpp"
#include "server/SkillEffects.hpp"
#include "world/AddonItemDrop.hpp"
#include "world/ItemDrop.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

void ServerMonster::configure(const std::string& name, std::int32_t spawnLevel, float respawnSeconds) {
  gameObject().setName(name);
  // The level comes first because the health, attack, armor, gold and drop values below are all
  // computed from level().
  setLevel(std::max(1, spawnLevel));
  const MonsterSpecies* species = MonsterSpecies::Find(name);
  const MonsterSpecies plain;
  const MonsterSpecies& kind = species != nullptr ? *species : plain;
  auto scaled = [](std::int32_t value, float factor) {
    // Rounds to the nearest whole number and never goes below 1: 15 at a factor of 1.5 is 22.5 and
    // becomes 23, while 1 at 0.2 still gives 1.
    return std::max(1, static_cast<std::int32_t>(std::lround(static_cast<double>(value) * factor)));
  };
  setHealthMax(scaled(EntityStats::HealthMax(level()), kind.healthFactor));
  attackValue = scaled(EntityStats::AttackMedium(level()), kind.attackFactor);
  armorValue = scaled(EntityStats::ArmorMedium(level()), kind.armorFactor);
  goldMin = scaled(level(), kind.goldFactor);
  goldMax = scaled(level() * 3, kind.goldFactor);
  speedValue = kind.speedValue;
  aggroDistance = kind.aggroDistance;
  followDistance = kind.followDistance;
  moveProbability = kind.moveProbability;
  respawnTime = respawnSeconds > 0.0f ? respawnSeconds : 30.0f;
  // Keeps the corpse from outlasting the respawn time: with a respawn of 20 seconds, a deathTime
  // of 30 is cut to 20.
  deathTime = std::min(deathTime, respawnTime);
  // Assigned before the level's drops are appended, so configuring a monster again replaces its
  // list and does not pile entries up.
  dropChances = kind.dropChances;
  if (const auto* drops = ScriptableLoots::GetDropForLevel(level())) {
    dropChances.insert(dropChances.end(), drops->begin(), drops->end());
  }
  const ScriptableSkill* attack = kind.skill.get();
  if (attack == nullptr) attack = ScriptableSkill::Find(std::string_view(kDefaultSkill));
  if (attack != nullptr) setSkill(Skill::From(*attack));
  setSpeed(speedValue);
  // Filled only after the new maximum is set, so the monster begins with the full health of its
  // own level and species.
  setHealth(healthMax());
  setMana(manaMax());
}

void ServerMonster::Start() {
  Monster::Start();
  if (!onServer()) return;
  if (ServerWorld* world = ServerWorld::of(game())) {
    world->place(*this, ServerWorld::cellOf(*this));
    // Read after place, so that home is the tile the monster stands on once it has been placed.
    startTile = currentWorldTile;
  }
}

// Looks the killer up by network id each time and keeps no pointer, so one that has left the
// spawned objects yields null.
Entity* ServerMonster::killer() const {
  if (killerNetID == 0) return nullptr;
  NetworkIdentity* id = NetworkServer::Of(game()).spawned().Find(killerNetID);
  return id != nullptr ? id->gameObject().GetComponent<Entity>() : nullptr;
}

std::int32_t ServerMonster::DealDamageAt(Entity* target, std::int32_t amount, float, std::int32_t divided) {
  if (target == nullptr || !CanAttack(*target)) return 0;
  // A hit shared among several targets is split by whole-number division: 100 over 3 gives 33
  // each, and the remainder is lost.
  return ServerCombat::Hit(*this, *target, divided > 1 ? amount / divided : amount, game().random()).damage;
}

std::int32_t ServerMonster::HealAt(Entity* target, std::int32_t amount, float, std::int32_t divided) {
  if (target == nullptr) return 0;
  return ServerCombat::Heal(*this, *target, divided > 1 ? amount / divided : amount, game().random());
}

bool ServerMonster::ApplySkill(const ScriptableSkill& skill) { return SkillEffects::Apply(*this, skill, std::nullopt); }

void ServerMonster::FireProjectile(const ProjectileShot& shot) { SkillEffects::Fire(*this, shot); }

// A monster far from every player still has a life to live: a corpse hides and respawns on
// time, a fight goes on and a wounded one heals; only an idle one at full health may rest.
bool ServerMonster::IsWorthUpdating() const {
  return Monster::IsWorthUpdating() || state() == "DEAD" || health() <= 0 || target() != nullptr ||
         health() < healthMax();
}

// Casts the monster's skill when it is ready; true when the cast was made.
bool ServerMonster::castSkill(double now) {
  const ScriptableSkill* data = ScriptableSkill::Find(skill().hash);
  if (data == nullptr || now < nextAttack_) return false;
  if (!CastCheckSelf(*data) || !CastCheckTarget(*data)) return false;
  // Set only after both checks have passed, so a refused cast costs no waiting time. The wait is
  // at least one second, even for a skill with a shorter cooldown.
  nextAttack_ = now + std::max(1.0, static_cast<double>(data->cooldown));
  CastSkill(*data);
  return true;
}

bool ServerMonster::castsFromAfar() const {
  const auto* area = dynamic_cast<const AOEDamageSkill*>(ScriptableSkill::Find(skill().hash));
  return area != nullptr && area->launchIfTargetTooFar;
}

void ServerMonster::OnDeath() {
  Entity::OnDeath();
  walker_.stop(*this);
  Entity* by = killer();
  reward(by);
  dropLoot(by);
  double now = networkTime();
  deathTimeEnd = now + deathTime;
  // Never back before the corpse is gone: the random spread may fall below the corpse time.
  respawnTimeEnd = now + std::max<double>(deathTime, respawnTimeRandom());
}

void ServerMonster::reward(Entity* killer) {
  // The cast also turns a null killer into null, so a death with no player behind it credits no
  // experience.
  auto* player = dynamic_cast<ServerPlayer*>(killer);
  if (player == nullptr) return;
  PartyRewards::CreditExperience(*player, MonsterRewards::RewardExperience(player->level(), level()));
}

void ServerMonster::dropLoot(Entity* killer) {
  // Loot is reserved only for a player; any other killer, or none, leaves the owner at 0.
  std::uint32_t owner = killer != nullptr && killer->isPlayer() ? killerNetID : 0;
  Random& random = game().random();
  for (const ItemDropChance& entry : dropChances) {
    const ScriptableItem* data = entry.item.get();
    // Each entry rolls by itself, so one death may drop several items or none. An entry with
    // probability 0.25 drops on a roll of 0.25 or less.
    if (data != nullptr && entry.probability >= random.value()) dropItem(*data, std::max(1, entry.amout), owner);
  }
  if (goldMax > 0) {
    std::int32_t amount = random.Range(std::max(0, goldMin), goldMax + 1);
    const ScriptableItem* gold = ScriptableItem::Find("Gold");
    if (gold != nullptr && amount > 0) dropItem(*gold, amount, owner);
  }
}

void ServerMonster::dropItem(const ScriptableItem& data, std::int32_t amount, std::uint32_t owner) {
  const ObjectTemplate* prefab = AddonItemDrop::ItemPrefab(scene());
  ServerWorld* world = ServerWorld::of(game());
  if (prefab == nullptr || world == nullptr) return;
  Cell cell = world->randomWalkableNear(ServerWorld::cellOf(*this), 1);
  Vector2 c = cell.center();
  GameObject& object = scene().Instantiate(*prefab, Vector3(c.x, c.y, 0.0f), Quaternion::identity());
  object.setName(data.name());
  if (ItemDrop* drop = object.GetComponent<ItemDrop>()) {
    drop->setAmount(amount);
    drop->setPlayerAttribution(owner);
    drop->attributionTime = drop->decayTime - 60.0f;  // a minute for the killer, then anyone
    drop->decayActivated = true;
  }
  // Spawned last, once name, amount and owner are set, so the object enters the network with its
  // final values.
  NetworkServer::Of(game()).Spawn(object);
}

void ServerMonster::respawnNow() {
  ServerWorld* world = ServerWorld::of(game());
  if (world != nullptr && startTile != nullptr) {
    Cell home{startTile->cellX, startTile->cellY};
    world->place(*this, world->randomWalkableNear(home, 1));
    if (MovementManager* m = movementManager.get()) {
      m->ResetDestination();
      // Warps to the cell that place has just given, after the old destination is cleared, so the
      // movement manager and the world agree on where the monster is.
      m->Warp(ServerWorld::cellOf(*this).center());
    }
  }
  killerNetID = 0;
  setHealth(healthMax());
  setMana(manaMax());
  Show();
  // Lets the next death be handled again; left set, UpdateServer would skip OnDeath and with it
  // the reward, the loot and the new timers.
  deathHandled_ = false;
}

void ServerMonster::returnHome() {
  setTarget(nullptr);
  ServerWorld* world = ServerWorld::of(game());
  if (world == nullptr || startTile == nullptr) return;
  walker_.start(*this, world->pathFor(*this, {startTile->cellX, startTile->cellY}, false));
}

std::string ServerMonster::updateDead(double now) {
  // Checked before hiding, so a monster due back returns at once. With respawn off it stays dead,
  // hidden from deathTimeEnd on.
  if (EventRespawnTimeElapsed() && respawn) {
    respawnNow();
    return "IDLE";
  }
  if (now >= deathTimeEnd && !IsHidden()) Hide();
  return "DEAD";
}

std::string ServerMonster::updateWithTarget(double now, double dt) {
  ServerWorld* world = ServerWorld::of(game());
  // UpdateServer calls this only with a target set, so the dereference at the end holds.
  // returnHome clears the target, so later updates take the idle branch, which carries on the walk
  // home.
  if (EventTargetDied() || EventTargetTooFarToFollow() || !CanAttack(*target())) {
    returnHome();
    return walker_.walking() ? "MOVING" : "IDLE";
  }
  Entity& t = *target();
  if (EventTargetInRange()) {
    if (walker_.walking()) walker_.stop(*this);
    castSkill(now);
    return "IDLE";
  }
  // An area skill cast from afar goes off around the monster while it closes in.
  if (castsFromAfar()) castSkill(now);
  if (world != nullptr && now >= nextRepath_) {
    // Limits path searches to one per kRepathSeconds; in between, the monster keeps stepping along
    // the last path even if the target has moved.
    nextRepath_ = now + kRepathSeconds;
    std::vector<Cell> path = world->pathFor(*this, ServerWorld::cellOf(t), true);
    if (!path.empty()) path.pop_back();  // the target stands on the last cell
    walker_.start(*this, std::move(path));
  }
  if (world != nullptr) walker_.step(*this, *world, dt);
  return walker_.walking() ? "MOVING" : "IDLE";
}

std::string ServerMonster::updateIdle(double dt) {
  ServerWorld* world = ServerWorld::of(game());
  if (world == nullptr) return "IDLE";
  // A player coming within the aggro distance is taken as target, as the aggro trigger would.
  if (Entity* near = GetAttackableEntityInRange(aggroDistance)) {
    OnAggro(near);
    // OnAggro may decline the creature, so the target is checked again; if none was taken, the
    // idle walk goes on as usual.
    if (target() != nullptr) return "IDLE";
  }
  // Only a standing monster rolls for a new walk, so a walk home after a chase is not replaced by
  // a random one.
  if (!walker_.walking() && startTile != nullptr && EventMoveRandomly()) {
    Cell home{startTile->cellX, startTile->cellY};
    int radius = std::max(1, static_cast<int>(moveDistance));
    Cell to = world->randomWalkableNear(home, radius);
    std::vector<Cell> path = world->pathFor(*this, to, false);
    // A detour around a wall or a creature may lead out of the wander area; such a walk is left
    // for a later roll. A monster already outside (after a chase) may come back on any path.
    int leash = std::max(radius + 1, ServerWorld::cellOf(*this).distance(home));
    // With a radius of 3 the leash is 4 cells for a monster near home; one that stands 9 cells
    // away gets 9, so it may come closer but not stray further.
    bool leaves = std::any_of(path.begin(), path.end(), [&](Cell c) { return c.distance(home) > leash; });
    if (!leaves) walker_.start(*this, std::move(path));
  }
  walker_.step(*this, *world, dt);
  return walker_.walking() ? "MOVING" : "IDLE";
}

std::string ServerMonster::UpdateServer() {
  double now = networkTime();
  double dt = game().clock().unscaledDeltaTime();
  if (state() == "DEAD") return updateDead(now);
  if (EventDied()) {
    // OnDeath pays out rewards and loot, so the flag holds it to one run per life, even if this
    // branch is reached again before the state reads DEAD.
    if (!deathHandled_) {
      deathHandled_ = true;
      OnDeath();
    }
    return "DEAD";
  }
  if (now >= nextRecover_) {
    nextRecover_ = now + kRecoverSeconds;
    Recover();
  }
  if (target() != nullptr) return updateWithTarget(now, dt);
  return updateIdle(dt);
}

}  // namespace tessera
