#include "world/Entity.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "engine/StableHash.hpp"
#include "world/GridManager.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

const Quaternion Entity::quaterionDamage = Quaternion::Euler(20.0f, 0.0f, 0.0f);
const Quaternion Entity::quaterionVirgin = Quaternion::identity();

namespace {
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Whole percentage of value over max, truncated in single precision; 0 for no maximum.
std::uint8_t percentOf(std::int32_t value, std::int32_t max) {
  if (max <= 0) return 0;
  float pct = static_cast<float>(value) / static_cast<float>(max) * 100.0f;
  return static_cast<std::uint8_t>(std::clamp(std::trunc(pct), 0.0f, 100.0f));
}

std::int32_t clampTo(std::int32_t value, std::int32_t max) { return std::clamp(value, 0, std::max(max, 0)); }

std::optional<BuffTraits> traitsOf(const Entity& e, const Buff& buff) {
  const BuffTraitsLookup& lookup = WorldRegistry::of(e.game()).buffTraits;
  return lookup ? lookup(buff) : std::nullopt;
}
}  // namespace

HookSet<Entity>& Entity::EntityHooks() {
  static HookSet<Entity> hooks;
  return hooks;
}

const std::string& Entity::name() {
  if (blank(cachedName_)) cachedName_ = gameObject().name();
  return cachedName_;
}

void Entity::setTarget(Entity* newTarget) {
  if (newTarget != nullptr && newTarget == target() && newTarget->isNpc() && isPlayer()) {
    SendTargetIndicatorAt(newTarget->position2D());
  }
  target_.reset(newTarget);
}

void Entity::OnTargetChanged(Entity* /*oldTarget*/, Entity* newTarget) {
  if (newTarget != nullptr && newTarget->isNpc() && isLocalPlayer()) {
    ShowIndicatorAt(GridManager::WorldToCellCenterClient(newTarget->position2D()));
  }
}

std::int32_t Entity::health() const { return std::min(health_, healthMax()); }
std::int32_t Entity::mana() const { return std::min(mana_, manaMax()); }

void Entity::setHealth(std::int32_t value) {
  std::int32_t max = healthMax();
  health_ = clampTo(value, max);
  healthPct_ = percentOf(health_, max);
}

void Entity::setMana(std::int32_t value) {
  std::int32_t max = manaMax();
  mana_ = clampTo(value, max);
  manaPct_ = percentOf(mana_, max);
}

float Entity::HealthPercent() const {
  std::int32_t h = health(), max = healthMax();
  return h == 0 || max == 0 ? 0.0f : static_cast<float>(h) / static_cast<float>(max);
}

float Entity::ManaPercent() const {
  std::int32_t m = mana(), max = manaMax();
  return m == 0 || max == 0 ? 0.0f : static_cast<float>(m) / static_cast<float>(max);
}

std::int32_t Entity::healthRecoveryRate() {
  float sum = 0.0f;
  std::int32_t max = healthMax();
  for (const Buff& buff : buffs) {
    auto traits = traitsOf(*this, buff);
    if (!traits) continue;
    float bonus = traits->healthPercentPerSecondBonus;
    sum += bonus;
    // Clients show the heal of each regenerating buff.
    if (bonus > 0.0f) RpcOnDamageReceived(Mathf::RoundToInt(bonus * static_cast<float>(max)), DamageType::Heal);
  }
  return Mathf::RoundToInt(sum * static_cast<float>(max)) + 1;
}

std::int32_t Entity::manaRecoveryRate() const {
  float sum = 0.0f;
  for (const Buff& buff : buffs) {
    if (auto traits = traitsOf(*this, buff)) sum += traits->manaPercentPerSecondBonus;
  }
  return Mathf::RoundToInt(sum * static_cast<float>(manaMax())) + 1;
}

bool Entity::IsWorthUpdating() const {
  // Without an observer set (always so on a client) or with an observer, the entity is
  // updated; the observer set arrives with the networked identity.
  return true;
}

bool Entity::IsMoving() const {
  MovementManager* m = movementManager.get();
  return m != nullptr && m->IsMoving();
}

bool Entity::InCombatTimer() const { return networkTime() < lastCombatTime_ + kCombatSeconds; }
bool Entity::InRespawnTimer() const { return networkTime() < lastRespawnTime + kRespawnSeconds; }

bool Entity::IsTargeted() const {
  for (const Ref<Entity>& r : WorldRegistry::of(game()).onlineMonsters) {
    const Entity* m = r.get();
    if (m == nullptr || m->state_ == "DEAD" || m->IsHidden() || m->health() <= 0) continue;
    if (m->target() == this) return true;
  }
  return false;
}

bool Entity::CanAttack(const Entity& other) const {
  return &other != this && health() > 0 && other.health() > 0 && !other.isChest();
}

bool Entity::isFreeze() const {
  for (const Buff& buff : buffs) {
    auto traits = traitsOf(*this, buff);
    if (traits && traits->freeze) return true;
  }
  return false;
}

bool Entity::isInlineOfSight(Vector2 point) const {
  GridManager* grid = WorldRegistry::of(game()).gridManager.get();
  Vector2 self = position2D();
  Cell pointCell = Cell::Of(point), ownCell = Cell::Of(self);
  Vector2 p = Mathf::MoveTowards(point, self, 0.25f);
  // Steps of a quarter cell toward the entity. Only the cells in between can block: a
  // target standing on a decorated cell, or a viewer beside its own, stays visible.
  while (!Mathf::PositionsEqual(p, self)) {
    Cell c = Cell::Of(p);
    if (c == ownCell) break;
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

double Entity::GetAngleWith(Vector2 p) const {
  double angle = static_cast<double>(GetRadianWith(p)) * static_cast<double>(Utils::kRadToDeg);
  return angle <= 0.0 ? angle + 360.0 : angle;
}

bool Entity::isLocalPlayer() const { return WorldRegistry::of(game()).localPlayer.get() == this; }

Vector2 Entity::position2D() const { return transform().position().xy(); }

void Entity::Show() {
  if (!RequireServer("System.Void Entity::Show()")) return;
  forceHidden_ = false;
}

void Entity::Hide() {
  if (!RequireServer("System.Void Entity::Hide()")) return;
  forceHidden_ = true;
}

void Entity::Revive(float healthFraction) {
  if (!RequireServer("System.Void Entity::Revive(System.Single)")) return;
  setHealth(Mathf::RoundToInt(static_cast<float>(healthMax()) * healthFraction));
  setMana(manaMax());
}

void Entity::Recover() {
  if (!RequireServer("System.Void Entity::Recover()")) return;
  if (!enabled() || health() <= 0 || !healthRecovery) return;
  if (InCombatTimer() || (isMonster() && target() != nullptr)) {
    setHealth(health());  // refreshes only the percentage
    setMana(mana() + manaMax() / 30);
  } else {
    setMana(mana() + manaMax() / 12);
    setHealth(health() + healthMax() / 15);
  }
  setMana(mana() + regenManaBonus());
  setHealth(health() + regenHealthBonus());
}

void Entity::OnDeath() {
  if (!RequireServer("System.Void Entity::OnDeath()")) return;
  if (MovementManager* m = movementManager.get()) m->ResetMovement();
  setTarget(nullptr);
  std::erase_if(buffs, [this](const Buff& b) {
    auto traits = traitsOf(*this, b);
    return !(traits && traits->remainAfterDeath);
  });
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

void Entity::CleanupBuffs() {
  double now = networkTime();
  // A permanent buff (end -1) stays; one whose end has come is dropped.
  std::erase_if(buffs, [now](const Buff& b) { return b.buffTimeEnd != -1.0 && now >= b.buffTimeEnd; });
}

void Entity::RemoveBuff(std::string_view name) {
  std::int32_t hash = GetStableHashCode(name);
  std::erase_if(buffs, [hash](const Buff& b) { return b.hash == hash; });
}

void Entity::Awake() { RunHooks("Awake_"); }

void Entity::RunHooks(std::string_view prefix) { EntityHooks().Run(*this, prefix); }

void Entity::OnStartClient() {
  if (spawnPrefab != nullptr) scene().Instantiate(*spawnPrefab, transform().position());
}

void Entity::Update() {
  if (!IsWorthUpdating()) return;
  if (onClient()) UpdateClient();
  if (!onServer()) return;
  CleanupBuffs();
  if (Entity* t = target(); t != nullptr && t->IsHidden()) setTarget(nullptr);
  setState(UpdateServer());
}

bool Entity::onServer() const { return game().serverActive(); }
bool Entity::onClient() const { return game().clientActive(); }
double Entity::networkTime() const { return game().clock().time(); }

}  // namespace tessera
