#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Buff.hpp"
#include "data/DamageType.hpp"
#include "data/ItemSlot.hpp"
#include "data/ZoneFlags.hpp"
#include "engine/Component.hpp"
#include "engine/HookSet.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class MovementManager;
struct ObjectTemplate;
class WorldDrop;
class WorldTile;

// The base of every living thing in the world. The server owns its state and replicates it;
// a client applies the state, advances the entity each frame and shows the feedback of the
// remote calls. The shared server rules (health bookkeeping, recovery, death, targeting,
// attack permission) live here and are inert on a client.
class Entity : public Component {
 public:
  static constexpr double kCombatSeconds = 10.0;
  static constexpr double kRespawnSeconds = 10.0;
  static const Quaternion quaterionDamage;  // the hit tilt
  static const Quaternion quaterionVirgin;  // the rest pose

  // Kinds the tile and targeting rules tell apart; the concrete classes answer.
  virtual bool isPlayer() const { return false; }
  virtual bool isMonster() const { return false; }
  virtual bool isNpc() const { return false; }
  virtual bool isChest() const { return false; }

  // The object's name, cached; read again while the cache is empty or white space.
  const std::string& name();

  // Replicated state, in replication order.
  const std::string& state() const { return state_; }
  void setState(std::string state) { state_ = std::move(state); }
  double lastCombatTime() const { return lastCombatTime_; }
  void setLastCombatTime(double t) { lastCombatTime_ = t; }
  Entity* target() const { return target_.get(); }
  void setTarget(Entity* target);
  bool adminHide() const { return adminHide_; }
  void setAdminHide(bool hide) { adminHide_ = hide; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t level) { level_ = level; }
  // Reads never exceed the maximum, even after the maximum dropped.
  std::int32_t health() const;
  void setHealth(std::int32_t value);
  std::int32_t rawHealth() const { return health_; }
  std::uint8_t healthPct() const { return healthPct_; }
  std::uint8_t manaPct() const { return manaPct_; }
  std::int32_t mana() const;
  void setMana(std::int32_t value);
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  std::int64_t gold() const { return gold_; }
  void setGold(std::int64_t value) { gold_ = value < 0 ? 0 : value; }

  std::vector<Buff> buffs;
  std::vector<ItemSlot> inventory;

  // Stats; the concrete classes override them.
  virtual std::int32_t healthMax() const { return level_ * 15 + 100; }
  virtual std::int32_t healthRecoveryRate();
  virtual std::int32_t manaMax() const { return manaMaxForLevel(level_); }
  static std::int32_t manaMaxForLevel(std::int32_t level) { return level * 10 + 100; }
  virtual std::int32_t attack() const { return 0; }
  virtual std::int32_t armor() const { return 0; }
  virtual float crit() const { return 0.0f; }
  virtual std::int32_t regenManaBonus() const { return 0; }
  virtual std::int32_t regenHealthBonus() const { return 0; }
  virtual std::int32_t manaRecoveryRate() const;
  float HealthPercent() const;
  float ManaPercent() const;

  // Queries.
  virtual bool IsWorthUpdating() const;
  bool IsHidden() const { return forceHidden_; }
  bool IsMoving() const;
  bool InCombatTimer() const;
  bool InRespawnTimer() const;
  bool IsTargeted() const;
  virtual bool CanAttack(const Entity& other) const;
  bool isFreeze() const;
  bool isInsensible() const { return isFreeze(); }
  bool isInlineOfSight(Vector2 point) const;
  Entity* GetAttackableEntityInRange(std::uint8_t range);
  float GetRadianWith(Vector2 p) const;
  double GetAngleWith(Vector2 p) const;
  bool isLocalPlayer() const;
  std::uint32_t netId() const { return netId_; }
  void setNetIdForTests(std::uint32_t id) { netId_ = id; }
  Vector2 position2D() const;

  // Server only: each logs the server-only warning and does nothing on a client.
  void Show();
  void Hide();
  void Revive(float healthFraction);
  void Recover();
  virtual void OnDeath();
  virtual std::int32_t HealAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t totalTargetDevided);
  virtual std::int32_t DealDamageAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t totalTargetDevided);
  virtual void OnAggro(Entity* aggressor) { (void)aggressor; }

  // Buff list rules used by the frame and by death.
  virtual void CleanupBuffs();
  virtual void RemoveBuff(std::string_view name);

  // What a player does on the rules of other Parts; the base does nothing.
  virtual void SetZoneFlags(eZoneType flags) { (void)flags; }
  virtual void PickUpDrop(WorldDrop& drop) { (void)drop; }
  virtual void SendTargetIndicatorAt(Vector2 position) { (void)position; }
  virtual void ShowIndicatorAt(Vector2 cellCenter) { (void)cellCenter; }
  virtual std::uint8_t currentClassIndex() const { return 0; }

  // Remote calls to clients declared here; their client behaviour comes with the combat
  // feedback. The server side sends them; the client side receives them.
  virtual void RpcOnDamageReceived(std::int32_t amount, DamageType damageType) { (void)amount; (void)damageType; }

  // Client hook of the replicated target.
  void OnTargetChanged(Entity* oldTarget, Entity* newTarget);

  Ref<MovementManager> movementManager;
  const ObjectTemplate* deadPrefab = nullptr;
  const ObjectTemplate* spawnPrefab = nullptr;
  const ObjectTemplate* damagePopupPrefab = nullptr;
  const ObjectTemplate* upPopupPrefab = nullptr;
  bool inAttackingAnim = false;
  double lastRespawnTime = 0.0;
  WorldTile* currentWorldTile = nullptr;  // empty on a client
  double combatTimer = 0.0;
  std::int32_t missMin = 5;
  bool invincible = false;
  float getStaticPercentDamage = 0.0f;
  bool healthRecovery = true;
  bool manaRecovery = true;
  std::uint32_t killerNetID = 0;

  // The hooks of Entity itself; a concrete class declares its own set.
  static HookSet<Entity>& EntityHooks();

 protected:
  void Awake() override;
  void Update() override;
  // A concrete class's frame: the client's reactions, the server's state machine (whose
  // result becomes the new state).
  virtual void UpdateClient() = 0;
  virtual std::string UpdateServer() = 0;
  // Runs the hooks of a prefix; a subclass runs the base's and then its own.
  virtual void RunHooks(std::string_view prefix);
  virtual void OnStartClient();

  bool onServer() const;
  bool onClient() const;
  double networkTime() const;

 private:
  std::string cachedName_;
  std::string state_ = "IDLE";
  double lastCombatTime_ = 0.0;
  Ref<Entity> target_;
  bool adminHide_ = false;
  std::int32_t level_ = 1;
  std::int32_t health_ = 1;
  std::uint8_t healthPct_ = 100;
  std::uint8_t manaPct_ = 100;
  std::int32_t mana_ = 1;
  float speed_ = 1.0f;
  std::int64_t gold_ = 0;
  bool forceHidden_ = false;
  std::uint32_t netId_ = 0;
};

}  // namespace tessera
