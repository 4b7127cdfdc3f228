/*
 * Carries the behaviour that world entities share: health and mana, buffs, targets, sight, skill
 * casts and remote calls. Each Update runs the client part where a client is active; the server
 * then drops finished buffs, lets go of a hidden target and stores the state name returned by
 * UpdateServer, which subclasses supply. Buffs feed the maxima, and the maxima bound every read
 * and write of health and mana. State travels to clients in replicated values and lists, while
 * momentary events go through the Rpc senders, whose handlers hand them to CombatFeedback.
 */
#include "world/Entity.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Game.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "engine/StableHash.hpp"
#include "data/BuffList.hpp"
#include "data/BuffStats.hpp"
#include "data/BuffSkill.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/Skill.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/CombatFeedback.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/GridManager.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

const Quaternion Entity::quaterionDamage = Quaternion::Euler(20.0f, 0.0f, 0.0f);
const Quaternion Entity::quaterionVirgin = Quaternion::identity();

namespace {
// An empty string counts as blank too, which is how name() recognises a cache not yet filled.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Whole percentage of value over max, truncated in single precision; 0 for no maximum.
std::uint8_t percentOf(std::int32_t value, std::int32_t max) {
  if (max <= 0) return 0;
  // 2 of 3 gives 66, and 199 of 200 gives 99, so 100 is not reported for an entity just short of
  // full. The clamp keeps the cast to a byte in range.
  float pct = static_cast<float>(value) / static_cast<float>(max) * 100.0f;
  return static_cast<std::uint8_t>(std::clamp(std::trunc(pct), 0.0f, 100.0f));
}

// A negative maximum is raised to zero first, because std::clamp needs its lower bound not to
// exceed the upper one.
std::int32_t clampTo(std::int32_t value, std::int32_t max) { return std::clamp(value, 0, std::max(max, 0)); }

// The buff's template, or nullptr when the catalogue has none of that name.
const BuffSkill* templateOf(const Buff& buff) { return dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(buff.hash)); }

// The list rules of the buff catalogue edit the replicated list through this view, so that
// every removal travels as a list operation.
struct SyncedBuffs {
  // Just enough of an iterator for expressions such as begin() + i; it holds an index, which erase
  // passes on to RemoveAt.
  struct Position {
    std::size_t index;
    Position operator+(std::ptrdiff_t d) const { return {index + static_cast<std::size_t>(d)}; }
  };
  SyncList<Buff>& list;
  std::size_t size() const { return list.size(); }
  const Buff& operator[](std::size_t i) const { return list[i]; }
  Position begin() const { return {0}; }
  void erase(Position p) { list.RemoveAt(p.index); }
  void push_back(const Buff& b) { list.Add(b); }
};
}  // namespace

Entity::Entity() {
  // The function-local static registers the calls once per process, when the first entity is
  // built; the target callback below is set for each instance.
  static const bool registered = RegisterRemoteCalls();
  (void)registered;
  target_.onChange([this](Entity* oldTarget, Entity* newTarget) { OnTargetChanged(oldTarget, newTarget); });
}

HookSet<Entity>& Entity::EntityHooks() {
  static HookSet<Entity> hooks;
  return hooks;
}

const std::string& Entity::name() {
  // The name is read from the object once and kept, so a later rename of the object does not show
  // here.
  if (blank(cachedName_)) cachedName_ = gameObject().name();
  return cachedName_;
}

void Entity::setTarget(Entity* newTarget) {
  // A player picking the NPC it already targets changes nothing in target_, so the indicator is
  // sent directly instead of being left to OnTargetChanged.
  if (newTarget != nullptr && newTarget == target() && newTarget->isNpc() && isPlayer()) {
    SendTargetIndicatorAt(newTarget->position2D());
  }
  target_.set(newTarget);
}

void Entity::OnTargetChanged(Entity* /*oldTarget*/, Entity* newTarget) {
  // The indicator is drawn only for the player at this client; other players' targets change
  // without a mark.
  if (newTarget != nullptr && newTarget->isNpc() && isLocalPlayer()) {
    ShowIndicatorAt(GridManager::WorldToCellCenterClient(newTarget->position2D()));
  }
}

// The stored value can exceed the maximum after a buff that raised it has ended. With 120 stored
// and a maximum back at 100, this reads 100 even before the next write.
std::int32_t Entity::health() const { return std::min(health_.get(), healthMax()); }
std::int32_t Entity::mana() const { return std::min(mana_.get(), manaMax()); }

void Entity::setHealth(std::int32_t value) {
  std::int32_t max = healthMax();
  health_.set(clampTo(value, max));
  // Taken from the clamped value just stored, with the same maximum, so the number and its
  // percentage agree.
  healthPct_.set(percentOf(health_.get(), max));
}

void Entity::setMana(std::int32_t value) {
  std::int32_t max = manaMax();
  mana_.set(clampTo(value, max));
  manaPct_.set(percentOf(mana_.get(), max));
}

float Entity::HealthPercent() const {
  std::int32_t h = health(), max = healthMax();
  return h == 0 || max == 0 ? 0.0f : static_cast<float>(h) / static_cast<float>(max);
}

float Entity::ManaPercent() const {
  std::int32_t m = mana(), max = manaMax();
  return m == 0 || max == 0 ? 0.0f : static_cast<float>(m) / static_cast<float>(max);
}

// Not a plain getter: each regenerating buff also sends a heal popup to clients, so calling it
// twice shows the numbers twice. With a maximum of 200 and bonuses of 0.02 and 0.03, it shows 4
// and 6 and returns 11, the last point being a base rate that needs no buff.
std::int32_t Entity::healthRecoveryRate() {
  float sum = 0.0f;
  std::int32_t max = healthMax();
  for (const Buff& buff : buffs) {
    const BuffSkill* data = templateOf(buff);
    if (data == nullptr) continue;
    float bonus = data->BonusesAt(buff.level).healthPercentPerSecondBonus;
    sum += bonus;
    // Clients show the heal of each regenerating buff.
    if (bonus > 0.0f) RpcOnDamageReceived(Mathf::RoundToInt(bonus * static_cast<float>(max)), DamageType::Heal);
  }
  return Mathf::RoundToInt(sum * static_cast<float>(max)) + 1;
}

// The same sum and base point as for health, but without popups, so it can be called freely.
std::int32_t Entity::manaRecoveryRate() const {
  float sum = 0.0f;
  for (const Buff& buff : buffs) {
    if (const BuffSkill* data = templateOf(buff)) sum += data->BonusesAt(buff.level).manaPercentPerSecondBonus;
  }
  return Mathf::RoundToInt(sum * static_cast<float>(manaMax())) + 1;
}

bool Entity::IsWorthUpdating() const {
  // Only the server keeps observer sets; everywhere else every entity is updated.
  NetworkIdentity* id = netIdentity();
  if (id == nullptr || !isServer()) return true;
  // An entity nobody observes is skipped to save work. A force-hidden one is still updated,
  // because its own update is what may show it again, as with a chest waiting to respawn.
  return !id->observers().empty() || id->visibility == NetworkVisibility::ForceHidden;
}

bool Entity::IsHidden() const {
  NetworkIdentity* id = netIdentity();
  // The identity's visibility decides when there is one; the local flag serves an entity without a
  // network identity.
  return id != nullptr ? id->visibility == NetworkVisibility::ForceHidden : forceHidden_;
}

bool Entity::IsMoving() const {
  MovementManager* m = movementManager.get();
  return m != nullptr && m->IsMoving();
}

bool Entity::InCombatTimer() const { return networkTime() < lastCombatTime_ + kCombatSeconds; }
bool Entity::InRespawnTimer() const { return networkTime() < lastRespawnTime + kRespawnSeconds; }

// Looks through the online monsters only, so being targeted by a player does not count. Dead,
// hidden or destroyed monsters are passed over even if they still hold this entity as target.
bool Entity::IsTargeted() const {
  for (const Ref<Entity>& r : WorldRegistry::of(game()).onlineMonsters) {
    const Entity* m = r.get();
    if (m == nullptr || m->state() == "DEAD" || m->IsHidden() || m->health() <= 0) continue;
    if (m->target() == this) return true;
  }
  return false;
}

bool Entity::CanAttack(const Entity& other) const {
  return &other != this && health() > 0 && other.health() > 0 && !other.isChest();
}

std::int32_t Entity::healthMax() const {
  if (buffs.size() == 0) return EntityStats::HealthMax(level());
  const BuffBonuses b = BuffStats::Total(buffs, networkTime());
  // With buffs present the result is kept at 1 or more, so a strong negative bonus cannot bring
  // the maximum to zero and make every health write store zero.
  return std::max(1, BuffStats::Apply(EntityStats::HealthMax(level()), b.healthMaxBonus, b.healthMaxPctBonus));
}

std::int32_t Entity::manaMax() const {
  if (buffs.size() == 0) return manaMaxForLevel(level());
  // Mana takes only a flat bonus; the percentage argument is fixed at zero.
  return BuffStats::Apply(manaMaxForLevel(level()), BuffStats::Total(buffs, networkTime()).manaMaxBonus, 0);
}

bool Entity::isFreeze() const { return BuffList::IsFreeze(buffs); }

bool Entity::isInlineOfSight(Vector2 point) const {
  GridManager* grid = WorldRegistry::of(game()).gridManager.get();
  Vector2 self = position2D();
  // Must come before the step count: a NaN distance would pass the comparison with the limit, and
  // converting it to an integer is undefined.
  if (!Utils::IsFinite(point) || !Utils::IsFinite(self)) return false;
  // A distance of 1.1 gives ceil(4.4) = 5 steps. Points that need more than kMaxSightSteps count
  // as out of sight, which bounds the cost of the walk.
  double steps = std::ceil(static_cast<double>(Vector2::Distance(point, self)) / 0.25);
  if (steps > static_cast<double>(kMaxSightSteps)) return false;
  Cell pointCell = Utils::CellOf(point), ownCell = Utils::CellOf(self);
  Vector2 p = Mathf::MoveTowards(point, self, 0.25f);
  // Steps of a quarter cell toward the entity. Only the cells in between can block: a
  // target standing on a decorated cell, or a viewer beside its own, stays visible.
  for (std::int64_t i = 0; i <= static_cast<std::int64_t>(steps) && !Mathf::PositionsEqual(p, self); ++i) {
    Cell c = Utils::CellOf(p);
    // Reaching the viewer's own cell ends the walk with a clear view.
    if (c == ownCell) break;
    // Without a grid nothing blocks, so sight then depends on distance alone.
    if (grid != nullptr && c != pointCell && grid->ObstacleAt(c)) return false;
    p = Mathf::MoveTowards(p, self, 0.25f);
  }
  return true;
}

Entity* Entity::GetAttackableEntityInRange(std::uint8_t range) {
  return currentWorldTile == nullptr ? nullptr : currentWorldTile->GetAttackableEntityInRange(range, this);
}

float Entity::GetRadianWith(Vector2 p) const {
  Vector2 self = position2D();
  return std::atan2(p.y - self.y, p.x - self.x);
}

// Shifts the result into the range above 0 and up to 360: a point straight above gives 90, one
// straight below 270, and one directly to the right 360 rather than 0.
double Entity::GetAngleWith(Vector2 p) const {
  double angle = static_cast<double>(GetRadianWith(p)) * static_cast<double>(Utils::kRadToDeg);
  return angle <= 0.0 ? angle + 360.0 : angle;
}

bool Entity::isLocalPlayer() const {
  // Either source is enough: the network layer's ownership or the registry's record of the local
  // player.
  return NetworkBehaviour::isLocalPlayer() || WorldRegistry::of(game()).localPlayer.get() == this;
}

Vector2 Entity::position2D() const { return transform().position().xy(); }

void Entity::Show() {
  if (!RequireServer("System.Void Entity::Show()")) return;
  forceHidden_ = false;
  if (NetworkIdentity* id = netIdentity()) id->visibility = NetworkVisibility::Default;
}

void Entity::Hide() {
  if (!RequireServer("System.Void Entity::Hide()")) return;
  // Both the flag and the identity's visibility are written, here and in Show, so IsHidden answers
  // the same with or without an identity.
  forceHidden_ = true;
  if (NetworkIdentity* id = netIdentity()) id->visibility = NetworkVisibility::ForceHidden;
}

void Entity::Revive(float healthFraction) {
  if (!RequireServer("System.Void Entity::Revive(System.Single)")) return;
  // A fraction of 0.5 on a maximum of 200 gives 100 health; one above 1 ends at full, since
  // setHealth clamps. Mana is filled whatever the fraction.
  setHealth(Mathf::RoundToInt(static_cast<float>(healthMax()) * healthFraction));
  setMana(manaMax());
}

void Entity::Recover() {
  if (!RequireServer("System.Void Entity::Recover()")) return;
  // The dead are excluded, so recovery cannot bring an entity back; that is left to Revive.
  if (!enabled() || health() <= 0 || !healthRecovery) return;
  // A monster with a target counts as fighting even after its combat timer has run out, so it
  // regains no base health during a chase.
  if (InCombatTimer() || (isMonster() && target() != nullptr)) {
    setHealth(health());  // refreshes only the percentage
    setMana(mana() + manaMax() / 30);
  } else {
    // Integer division: maxima of 100 give 8 mana and 6 health here, against 3 mana in a fight. A
    // maximum mana below 12 gains nothing from this line.
    setMana(mana() + manaMax() / 12);
    setHealth(health() + healthMax() / 15);
  }
  // The regeneration bonuses are added in a fight as well as out of it.
  setMana(mana() + regenManaBonus());
  setHealth(health() + regenHealthBonus());
}

// Movement, target and the buffs that end with death are cleared before the hooks run, so hooks
// see the entity already at rest. Overrides such as Chest::OnDeath call this first and add their
// own work afterwards.
void Entity::OnDeath() {
  if (!RequireServer("System.Void Entity::OnDeath()")) return;
  if (MovementManager* m = movementManager.get()) m->ResetMovement();
  setTarget(nullptr);
  SyncedBuffs view{buffs};
  BuffList::RemoveOnDeath(view);
  AudioSource* source = audioSource.get();
  if (source != nullptr && !audioOnDead.empty()) source->PlayOneShot(audioOnDead);
  RunHooks("OnDeath_");
}

std::int32_t Entity::HealAt(Entity* /*target*/, std::int32_t /*amount*/, float /*cooldown*/,
                            std::int32_t /*totalTargetDevided*/) {
  if (!RequireServer("System.Int32 Entity::HealAt(Entity,System.Int32,System.Single,System.Int32)")) return 0;
  return 0;  // the game server's rule
}

std::int32_t Entity::DealDamageAt(Entity* /*target*/, std::int32_t /*amount*/, float /*cooldown*/,
                                  std::int32_t /*totalTargetDevided*/) {
  if (!RequireServer("System.Int32 Entity::DealDamageAt(Entity,System.Int32,System.Single,System.Int32)")) return 0;
  return 0;  // the game server's rule
}

bool Entity::CastCheckSelf(const ScriptableSkill& skill) const { return skill.CheckSelf(*this); }
bool Entity::CastCheckTarget(const ScriptableSkill& skill) const { return skill.CheckTarget(*this); }

// Both checks run on the caster's current state before anything is applied; if either fails, no
// effect happens and clients are told nothing. The animation and sound are sent only when the
// skill names them.
void Entity::CastSkill(const ScriptableSkill& skill) {
  if (!CastCheckSelf(skill) || !CastCheckTarget(skill)) return;
  ApplySkill(skill);
  if (!skill.animationName.empty()) RpcTriggerAttack(skill.animationName);
  if (!skill.castSound.empty()) RpcTriggerSound(skill.name());
}

bool Entity::ApplySkill(const ScriptableSkill& skill) { return skill.Apply(*this); }

Entity* Entity::FindEntity(std::uint32_t id) const {
  // Id 0 stands for no entity and is answered without a lookup.
  if (id == 0) return nullptr;
  return ResolveNetworkEntity<Entity>(game().findService<NetworkObjects>(), id);
}

bool Entity::HasAttackableTarget() const {
  const Entity* t = target();
  return t != nullptr && CanAttack(*t);
}

std::uint32_t Entity::targetId() const { return target_.netId(); }

Vector2 Entity::targetPosition() const {
  const Entity* t = target();
  // The zero vector also is a valid position, so a caller that must tell the cases apart has to
  // check for a target first.
  return t != nullptr ? t->position2D() : Vector2::zero();
}

bool Entity::InLineOfSight(std::uint32_t id) const {
  const Entity* other = FindEntity(id);
  return other != nullptr && isInlineOfSight(other->position2D());
}

Vector2 Entity::positionOf(std::uint32_t id) const {
  const Entity* other = FindEntity(id);
  return other != nullptr ? other->position2D() : Vector2::zero();
}

std::vector<std::uint32_t> Entity::CollectAttackableAroundTarget(std::int32_t range) const {
  const Entity* t = target();
  if (t == nullptr || t->currentWorldTile == nullptr) return {};
  // Clamped before narrowing: 300 becomes 255 instead of wrapping to 44, and a negative range
  // becomes 0.
  auto hops = static_cast<std::uint8_t>(std::clamp(range, 0, 255));
  t->currentWorldTile->GetAttackableListEntityInRange(hops, this);
  std::vector<std::uint32_t> ids;
  // The search leaves its result in a static list shared by all tiles, so the ids are copied out
  // at once, before another search can reuse it. Attackable is judged for this entity, though the
  // search is centred on the target's tile.
  for (Entity* e : WorldTile::entityListInRange) ids.push_back(e->netId());
  return ids;
}

void Entity::CleanupBuffs() {
  SyncedBuffs view{buffs};
  BuffList::CleanupBuffs(view, networkTime());
}

// Buffs are matched by hash alone, so at most one of a kind is added through here. The new one
// replaces the old entirely, even when its level is lower or less time remains.
void Entity::AddOrRefreshBuff(const Buff& buff) {
  for (std::size_t i = 0; i < buffs.size(); ++i) {
    if (buffs[i].hash == buff.hash) {
      buffs.Set(i, buff);  // one list operation, so observers see a replacement
      return;
    }
  }
  buffs.Add(buff);
}

void Entity::RemoveBuff(std::string_view name) {
  SyncedBuffs view{buffs};
  BuffList::RemoveBuff(view, name);
}

void Entity::Awake() { RunHooks("Awake_"); }

void Entity::Start() {
  // Nothing is drawn where no client runs.
  if (Animator* a = animator.get(); a != nullptr && !game().clientActive()) a->setEnabled(false);
}

bool Entity::HasAnimatorParameterNamed(std::string_view name) {
  if (!RequireClient("System.Boolean Entity::HasAnimatorParameterNamed(System.String)")) return false;
  Animator* a = animator.get();
  if (a == nullptr) return false;
  // Parameters are collected once. The separate flag also remembers an animator that has none,
  // which an empty cache could not express.
  if (!animatorParametersCached_) {
    for (const Animator::Parameter& p : a->parameters()) m_AnimatorParameterCache.emplace(p.name, static_cast<int>(p.type));
    animatorParametersCached_ = true;
  }
  return m_AnimatorParameterCache.contains(std::string(name));
}

namespace {
// Colours the object's own sprites and then descends into each child, so the whole tree below it
// takes the colour.
void colourTree(GameObject& object, Color color) {
  for (SpriteRenderer* r : object.GetComponents<SpriteRenderer>()) r->color = color;
  for (Transform* child : object.transform().children()) colourTree(child->gameObject(), color);
}
}  // namespace

void Entity::SetSpriteColor(Color32 color) { colourTree(gameObject(), color.toColor()); }

SpriteRenderer* Entity::spritEntityRO() {
  // Looked up on the animator's object at first use. While nothing is found the search repeats on
  // the next call, so an animator assigned later is still picked up.
  if (!spriteEntity) {
    if (Animator* a = animator.get()) spriteEntity = Ref<SpriteRenderer>(a->GetComponent<SpriteRenderer>());
  }
  return spriteEntity.get();
}

// Falls back to the entity's own object when no mount is set or it has been destroyed, so callers
// always get something to attach to.
GameObject& Entity::effectMount() {
  GameObject* mount = _effectMount.get();
  return mount != nullptr ? *mount : gameObject();
}

void Entity::FireProjectile(const ProjectileShot& shot) { ProjectileSkillEffect::Fire(*this, shot); }

void Entity::RunHooks(std::string_view prefix) { EntityHooks().Run(*this, prefix); }

void Entity::OnStartClient() {
  if (spawnPrefab != nullptr) scene().Instantiate(*spawnPrefab, transform().position());
}

void Entity::Update() {
  if (!IsWorthUpdating()) return;
  // With server and client active in one process both parts run, the client's first.
  if (onClient()) UpdateClient();
  if (!onServer()) return;
  // Finished buffs go and hidden targets are released before UpdateServer, so the state logic
  // decides on current data.
  CleanupBuffs();
  if (Entity* t = target(); t != nullptr && t->IsHidden()) setTarget(nullptr);
  setState(UpdateServer());
}

// Remote calls. The class name is given explicitly: a call made on a player or a monster
// keeps the Entity hash.
bool Entity::RegisterRemoteCalls() {
  // &= does not short-circuit, so one failed registration does not stop the rest. Each pair of
  // names must match the strings used by its sender below, and the handler's parameters must match
  // the arguments sent.
  bool ok = true;
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcShowUpPopup", &Entity::HandleRpcShowUpPopup);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcOnDamageReceived", &Entity::ReceiveRpcOnDamageReceived);
  ok &= RemoteCallRegistry::RegisterTargetRpc("Entity", "TargetOnDamageReceived", &Entity::ReceiveTargetOnDamageReceived);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcTriggerAttack", &Entity::HandleRpcTriggerAttack);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcTriggerSound", &Entity::HandleRpcTriggerSound);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcSpawnEffect", &Entity::HandleRpcSpawnEffect);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcPlayTriggerAnim", &Entity::HandleRpcPlayTriggerAnim);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcSpawnEffectTarget", &Entity::HandleRpcSpawnEffectTarget);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcSkillCast", &Entity::HandleRpcSkillCast);
  ok &= RemoteCallRegistry::RegisterClientRpc("Entity", "RpcDeadObject", &Entity::HandleRpcDeadObject);
  return ok;
}

void Entity::RpcShowUpPopup(const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SendClientRpc("Entity", "RpcShowUpPopup", text, r, g, b);
}
void Entity::RpcOnDamageReceived(std::int32_t amount, DamageType damageType) {
  SendClientRpc("Entity", "RpcOnDamageReceived", amount, damageType);
}
void Entity::TargetOnDamageReceived(NetworkConnection* connection, std::int32_t amount, DamageType damageType) {
  // Without a named connection the call would fall back to the owner: not who was meant.
  if (connection == nullptr) return;
  SendTargetRpc(connection, "Entity", "TargetOnDamageReceived", amount, damageType);
}
void Entity::RpcTriggerAttack(const std::string& animationTrigger) {
  SendClientRpc("Entity", "RpcTriggerAttack", animationTrigger);
}
void Entity::RpcTriggerSound(const std::string& spellName) { SendClientRpc("Entity", "RpcTriggerSound", spellName); }
void Entity::RpcSpawnEffect(std::int32_t indexSpell, Vector2 position) {
  SendClientRpc("Entity", "RpcSpawnEffect", indexSpell, position);
}
void Entity::RpcPlayTriggerAnim(const std::string& nameAnim) { SendClientRpc("Entity", "RpcPlayTriggerAnim", nameAnim); }
void Entity::RpcSpawnEffectTarget(std::int32_t indexSpell, Entity* entityTarget) {
  SendClientRpc("Entity", "RpcSpawnEffectTarget", indexSpell, entityTarget);
}
void Entity::RpcSkillCast(const Skill& skill) { SendClientRpc("Entity", "RpcSkillCast", skill); }
void Entity::RpcDeadObject(Vector2 position) { SendClientRpc("Entity", "RpcDeadObject", position); }

// The type arrives from the network and may hold a value outside the enum. Such a call is logged
// and dropped before the feedback code switches on it.
bool Entity::ValidDamageType(DamageType damageType, std::string_view call) {
  if (IsValidDamageType(static_cast<std::uint8_t>(damageType))) return true;
  game().log().warnf("{} dropped: unknown damage type {}", call, static_cast<int>(damageType));
  return false;
}

void Entity::ReceiveRpcOnDamageReceived(std::int32_t amount, DamageType damageType) {
  if (ValidDamageType(damageType, "RpcOnDamageReceived")) HandleRpcOnDamageReceived(amount, damageType);
}

void Entity::ReceiveTargetOnDamageReceived(std::int32_t amount, DamageType damageType) {
  if (ValidDamageType(damageType, "TargetOnDamageReceived")) HandleTargetOnDamageReceived(amount, damageType);
}

// The client feedback of these calls.
void Entity::HandleRpcShowUpPopup(std::string text, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // No level-up sound is passed on, so a popup that arrives by this route is silent.
  CombatFeedback::ShowUpPopup(*this, text, r, g, b);
}
void Entity::HandleRpcOnDamageReceived(std::int32_t amount, DamageType type) {
  CombatFeedback::OnDamageReceived(*this, amount, type);
}
void Entity::HandleTargetOnDamageReceived(std::int32_t amount, DamageType type) {
  CombatFeedback::OnDamageReceived(*this, amount, type);
}
void Entity::HandleRpcTriggerAttack(std::string trigger) { CombatFeedback::TriggerAttack(*this, trigger); }
void Entity::HandleRpcTriggerSound(std::string spellName) { CombatFeedback::TriggerSound(*this, spellName); }
void Entity::HandleRpcSpawnEffect(std::int32_t index, Vector2 position) {
  CombatFeedback::SpawnEffect(*this, index, position);
}
void Entity::HandleRpcPlayTriggerAnim(std::string nameAnim) { CombatFeedback::PlayTriggerAnim(*this, nameAnim); }
void Entity::HandleRpcSpawnEffectTarget(std::int32_t index, Entity* target) {
  CombatFeedback::SpawnEffectTarget(*this, index, target);
}
void Entity::HandleRpcSkillCast(Skill) {}
void Entity::HandleRpcDeadObject(Vector2 position) { CombatFeedback::DeadObject(*this, position); }

bool Entity::onServer() const { return game().serverActive(); }
bool Entity::onClient() const { return game().clientActive(); }
double Entity::networkTime() const {
  Game& g = game();
  // The server is asked first, so a process running both sides uses the authoritative time rather
  // than the client's estimate. When the active side has no service, the local unscaled clock is
  // used.
  if (g.serverActive()) {
    if (NetworkServer* server = g.findService<NetworkServer>()) return server->time();
  } else if (g.clientActive()) {
    // A client reads its estimate of the server clock.
    if (NetworkClient* client = g.findService<NetworkClient>()) return client->serverTime();
  }
  return g.clock().unscaledTime();
}

}  // namespace tessera
