/*
 * Picks a monster's target and respawn delay, answers the state tests, and shows the replicated
 * state on clients. OnAggro sets the target that the range and follow tests then read. On a
 * client, LateUpdate compares state() with lastCacheState so that size, sprite and spawnPrefab are
 * handled once per change, and then AnimateState feeds the animator. Start and OnDestroy bound the
 * time the monster is listed in the registry's onlineMonsters.
 */
#include "world/Monster.hpp"

#include "data/AOEDamageSkill.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Material.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "engine/SpriteRenderer.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/Boss.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {


Monster::Monster() = default;

HookSet<Monster>& Monster::MonsterHooks() {
  static HookSet<Monster> hooks;
  return hooks;
}

void Monster::RunHooks(std::string_view prefix) {
  Entity::RunHooks(prefix);
  MonsterHooks().Run(*this, prefix);
}

// Decided by the Boss component alone; monsterClass plays no part.
bool Monster::isBoss() const { return GetComponent<Boss>() != nullptr; }

bool Monster::CanAttack(const Entity& other) const { return Entity::CanAttack(other) && other.isPlayer(); }

void Monster::OnAggro(Entity* entity) {
  if (!RequireServer("System.Void Monster::OnAggro(Entity)")) return;
  if (entity == nullptr || !CanAttack(*entity)) return;
  Entity* current = target();
  if (current == nullptr) {
    setTarget(entity);
  } else if (entity != current) {
    Vector2 self = position2D();
    // Only a clearly nearer newcomer takes over, so two players at similar range do not make
    // the monster flip back and forth.
    if (Vector2::Distance(self, current->position2D()) * 0.8f > Vector2::Distance(self, entity->position2D())) {
      setTarget(entity);
    }
  }
  // Runs for each accepted aggressor, even when the target stays the same.
  MonsterHooks().Run(*this, "OnAggro_", entity);
}

bool Monster::HasLoot() const {
  if (gold() > 0) return true;
  for (const ItemSlot& slot : inventory) {
    // A slot can remain with amount 0, so the slot count alone does not tell whether loot is left.
    if (slot.amount > 0) return true;
  }
  return false;
}

float Monster::respawnTimeRandom() {
  if (!RequireServer("System.Single Monster::get_respawnTimeRandom()")) return 0.0f;
  Random& random = game().random();
  // Chests use a fixed range: respawnTime and the observer count do not affect them.
  if (isChestMonster) return static_cast<float>(random.Range(7000, 10000));
  // A tenth either way: a respawnTime of 10 gives 9 to 11. Three observers then halve it and five
  // quarter it.
  float spread = respawnTime / 10.0f;
  float time = respawnTime + random.Range(-spread, spread);
  NetworkIdentity* id = netIdentity();
  std::size_t observers = id != nullptr ? id->observers().size() : 0;
  // A crowded spot refills faster.
  if (observers >= 3) time /= static_cast<float>(observers - 1);
  return time;
}

bool Monster::EventDied() const { return health() == 0; }
bool Monster::EventDeathTimeElapsed() const { return state() == "DEAD" && networkTime() >= deathTimeEnd; }
bool Monster::EventRespawnTimeElapsed() const { return state() == "DEAD" && networkTime() >= respawnTimeEnd; }
bool Monster::EventTargetDisappeared() const { return target() == nullptr; }
bool Monster::EventTargetDied() const { return target() != nullptr && target()->health() == 0; }

// A false result guarantees that the skill is found and the target is not null, which lets the two
// callers below dereference both without checks. Keep both tests if this changes.
bool Monster::skipsRangeChecks() const {
  if (isChestMonster) return true;
  const ScriptableSkill* data = skill().hash != 0 ? ScriptableSkill::Find(skill().hash) : nullptr;
  if (data == nullptr || data->name().empty()) return true;
  const auto* area = dynamic_cast<const AOEDamageSkill*>(data);
  if (area != nullptr && area->launchIfTargetTooFar) return true;
  return target() == nullptr;
}

bool Monster::EventTargetTooFarToAttack() const {
  if (skipsRangeChecks()) return false;
  return Utils::GetDistance(currentWorldTile, target()->currentWorldTile) > skill().range();
}

bool Monster::EventTargetFarEnoughToAttack() const {
  if (skipsRangeChecks()) return false;
  return ScriptableSkill::Find(skill().hash)->CheckTarget(*this);
}

// Unlike the two tests above, this one does not go through skipsRangeChecks, so it can hold for a
// chest or a far-launching area skill too.
bool Monster::EventTargetInRange() const {
  Entity* t = target();
  if (t == nullptr) return false;
  const ScriptableSkill* data = skill().hash != 0 ? ScriptableSkill::Find(skill().hash) : nullptr;
  if (data == nullptr) return false;
  return Utils::GetDistance(currentWorldTile, t->currentWorldTile) <= data->range;
}

bool Monster::EventTargetTooFarToFollow() const {
  Entity* t = target();
  // Measured from startTile, not from where the monster stands, so a chase cannot draw it ever
  // farther away. At a followDistance of 5, a target 5 away is still followed and one 6 away is
  // not.
  return t != nullptr && static_cast<float>(Utils::GetDistance(startTile, t->currentWorldTile)) > followDistance;
}

bool Monster::EventAggro() const { return target() != nullptr && target()->health() > 0; }
bool Monster::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

bool Monster::EventMoveRandomly() {
  // Scaling by the frame time makes moveProbability a rate per second: 0.1 with 0.02 s frames
  // gives a 0.002 chance per call, whatever the frame rate.
  return game().random().value() <= moveProbability * game().clock().deltaTime();
}

void Monster::VisualUpdate() {
  transform().setLocalScale(miniBoss() ? Vector3{2.0f, 2.0f, 1.0f} : Vector3{1.0f, 1.0f, 1.0f});
  if (SpriteRenderer* s = spritEntityRO()) {
    s->material().SetFloat("_HitEffectBlend", 0.0f);
    s->material().SetFloat("_HsvShift", static_cast<float>(hue()));
  }
}

void Monster::OnStartClient() {
  Entity::OnStartClient();
  VisualUpdate();
}

void Monster::Start() {
  Entity::Start();
  // Registered before the hooks run, so a "Start_" hook already finds the monster in the list.
  WorldRegistry::AddOnce(WorldRegistry::of(game()).onlineMonsters, *this);
  RunHooks("Start_");
}

void Monster::OnDestroy() { WorldRegistry::Remove(WorldRegistry::of(game()).onlineMonsters, *this); }

void Monster::LateUpdate() {
  if (!onClient()) return;
  // Only a sprite on an object of its own is hidden at death; the monster's own object is never
  // switched off here.
  if (SpriteRenderer* s = spritEntityRO(); s != nullptr && &s->gameObject() != &gameObject()) {
    s->gameObject().SetActive(health() > 0);
  }
  if (!IsWorthUpdating()) return;
  // lastCacheState starts as "DEAD", so a monster first seen alive gets a VisualUpdate, while one
  // first seen dead does not spawn spawnPrefab. A change made while the monster is not worth
  // updating is picked up later.
  if (state() != lastCacheState) {
    bool hasSprite = spritEntityRO() != nullptr;
    if (lastCacheState == "DEAD" && hasSprite) VisualUpdate();
    lastCacheState = state();
    if (state() == "DEAD") {
      if (hasSprite) VisualUpdate();
      if (isChestMonster) game().log().info("Chest " + state());
      if (spawnPrefab != nullptr) scene().Instantiate(*spawnPrefab, transform().position());
    }
  }
  AnimateState();
}

namespace {
// Written every frame for every monster in sight: by id, not by name.
const std::int32_t kMovingId = Animator::StringToHash("MOVING");
const std::int32_t kDeadId = Animator::StringToHash("DEAD");
const std::int32_t kLookXId = Animator::StringToHash("LookX");
const std::int32_t kLookYId = Animator::StringToHash("LookY");
}  // namespace

void Monster::AnimateState() {
  Animator* a = animator.get();
  if (a == nullptr) return;
  a->SetBool(kMovingId, state() == "MOVING" && IsMoving());
  MovementManager* m = movementManager.get();
  Vector2 facing = m != nullptr ? m->direction : Vector2::down();
  // Facing up or down matches neither branch, so the last left or right rotation stays.
  if (facing == Vector2::right()) {
    a->transform().setLocalRotation(rotationRight);
  } else if (facing == Vector2::left()) {
    a->transform().setLocalRotation(Quaternion::identity());
  }
  a->SetBool(kDeadId, state() == "DEAD");
  a->SetFloat(kLookXId, facing.x);
  a->SetFloat(kLookYId, facing.y);
}

}  // namespace tessera
