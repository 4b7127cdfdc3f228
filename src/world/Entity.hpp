#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Buff.hpp"
#include "data/DamageType.hpp"
#include "data/EntityStats.hpp"
#include "data/ItemSlot.hpp"
#include "data/SkillCaster.hpp"
#include "data/ZoneFlags.hpp"
#include "engine/Color32.hpp"
#include "engine/GameObject.hpp"
#include "engine/HookSet.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Ref.hpp"
#include "engine/TriggerListener2D.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

class Animator;
class AudioSource;
class MovementManager;
class NetworkConnection;
class SpriteRenderer;
struct ObjectTemplate;
class ScriptableSkill;
struct Skill;
class WorldDrop;
class WorldTile;

// The base of every living thing in the world. The server owns its state and replicates it;
// a client applies the state, advances the entity each frame and shows the feedback of the
// remote calls. The shared server rules (health bookkeeping, recovery, death, targeting,
// attack permission) live here and are inert on a client.
class Entity : public NetworkBehaviour, public TriggerListener2D, public SkillCaster {
 public:
  Entity();

  static constexpr double kCombatSeconds = 10.0;
  static constexpr double kRespawnSeconds = 10.0;
  static const Quaternion quaterionDamage;  // the hit tilt
  static const Quaternion quaterionVirgin;  // the rest pose

  // Kinds the tile and targeting rules tell apart; the concrete classes answer.
  bool isPlayer() const override { return false; }
  virtual bool isMonster() const { return false; }
  virtual bool isNpc() const { return false; }
  virtual bool isChest() const { return false; }

  // The object's name, cached; read again while the cache is empty or white space.
  const std::string& name();

  // Replicated state, in replication order.
  const std::string& state() const { return state_.get(); }
  void setState(const std::string& state) { state_.set(state); }
  double lastCombatTime() const { return lastCombatTime_.get(); }
  void setLastCombatTime(double t) { lastCombatTime_.set(t); }
  Entity* target() const { return target_.get(); }
  void setTarget(Entity* target);
  bool adminHide() const { return adminHide_.get(); }
  void setAdminHide(bool hide) { adminHide_.set(hide); }
  std::int32_t level() const { return level_.get(); }
  void setLevel(std::int32_t level) { level_.set(level); }
  // Reads never exceed the maximum, even after the maximum dropped.
  std::int32_t health() const override;
  void setHealth(std::int32_t value);
  std::int32_t rawHealth() const { return health_.get(); }
  std::uint8_t healthPct() const { return healthPct_.get(); }
  std::uint8_t manaPct() const { return manaPct_.get(); }
  std::int32_t mana() const override;
  void setMana(std::int32_t value);
  float speed() const { return speed_.get(); }
  void setSpeed(float speed) { speed_.set(speed); }
  std::int64_t gold() const { return gold_.get(); }
  void setGold(std::int64_t value) { gold_.set(value < 0 ? 0 : value); }

  // Stats; the concrete classes override them.
  // The level's maxima raised by the active buffs (both sides see the same buffs).
  virtual std::int32_t healthMax() const;
  virtual std::int32_t healthRecoveryRate();
  virtual std::int32_t manaMax() const;
  std::int32_t manaMaxForLevel(std::int32_t level) const override { return EntityStats::ManaMaxForLevel(level); }
  std::int32_t actualClassStat() const override { return EntityStats::kBaseActualClassStat; }
  virtual std::int32_t attack() const { return EntityStats::kBaseAttack; }
  virtual std::int32_t armor() const { return EntityStats::kBaseArmor; }
  virtual float crit() const { return EntityStats::kBaseCrit; }
  virtual std::int32_t regenManaBonus() const { return EntityStats::kBaseRegenManaBonus; }
  virtual std::int32_t regenHealthBonus() const { return EntityStats::kBaseRegenHealthBonus; }
  virtual std::int32_t manaRecoveryRate() const;
  float HealthPercent() const;
  float ManaPercent() const;

  // Queries.
  virtual bool IsWorthUpdating() const;
  bool IsHidden() const;
  bool IsMoving() const;
  bool InCombatTimer() const;
  bool InRespawnTimer() const;
  bool IsTargeted() const;
  virtual bool CanAttack(const Entity& other) const;
  bool isFreeze() const;
  bool isInsensible() const { return isFreeze(); }
  // Walks from the point toward the entity in quarter steps, at most kMaxSightSteps of them:
  // a point farther away (or not finite) is out of sight.
  static constexpr std::int64_t kMaxSightSteps = 1 << 16;
  bool isInlineOfSight(Vector2 point) const;
  Entity* GetAttackableEntityInRange(std::uint8_t range);
  // Client only: whether the animator declares the parameter (false without an animator).
  bool HasAnimatorParameterNamed(std::string_view name);
  void SetSpriteColor(Color32 color);
  SpriteRenderer* spritEntityRO();
  // Where skill effects attach: the mount when set, else the entity itself.
  virtual GameObject& effectMount();
  // Server: a projectile of a volley leaves from the effect mount.
  void FireProjectile(const ProjectileShot& shot) override;
  float GetRadianWith(Vector2 p) const;
  double GetAngleWith(Vector2 p) const;
  bool isLocalPlayer() const;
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

  // Skills: the skill rules ask the entity as their caster.
  bool CastCheckSelf(const ScriptableSkill& skill) const;
  bool CastCheckTarget(const ScriptableSkill& skill) const;
  // Checks both, applies, then shows the cast to every client.
  void CastSkill(const ScriptableSkill& skill);
  // What a cast does: the kind's own rule (a volley fires its projectiles); the game server
  // adds each kind's effect on top.
  virtual bool ApplySkill(const ScriptableSkill& skill);
  double networkTime() const override;
  Vector2 position() const override { return position2D(); }
  bool HasAttackableTarget() const override;
  std::uint32_t targetId() const override;
  Vector2 targetPosition() const override;
  bool InLineOfSight(std::uint32_t entity) const override;
  Vector2 positionOf(std::uint32_t entity) const override;
  std::vector<std::uint32_t> CollectAttackableAroundTarget(std::int32_t range) const override;
  // The spawned entity of this Game with that net id, or nullptr.
  Entity* FindEntity(std::uint32_t netId) const;

  // Buff list rules used by the frame and by death.
  virtual void CleanupBuffs();
  virtual void RemoveBuff(std::string_view name);
  // A buff of the same name is replaced (its end time renewed), else the buff is added.
  void AddOrRefreshBuff(const Buff& buff);

  // What a player does on the rules of other Parts; the base does nothing.
  virtual void SetZoneFlags(eZoneType flags) { (void)flags; }
  virtual void PickUpDrop(WorldDrop& drop) { (void)drop; }
  virtual void SendTargetIndicatorAt(Vector2 position) { (void)position; }
  virtual void ShowIndicatorAt(Vector2 cellCenter) { (void)cellCenter; }
  virtual std::uint8_t currentClassIndex() const { return 0; }

  // Remote calls to clients declared here. The server sends them with Rpc.../Target...; the
  // client's Handle... receives them (their feedback comes with the combat feedback code).
  void RpcShowUpPopup(const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  virtual void RpcOnDamageReceived(std::int32_t amount, DamageType damageType);
  void TargetOnDamageReceived(NetworkConnection* connection, std::int32_t amount, DamageType damageType);
  void RpcTriggerAttack(const std::string& animationTrigger) override;
  void RpcTriggerSound(const std::string& spellName) override;
  void RpcSpawnEffect(std::int32_t indexSpell, Vector2 position);
  void RpcPlayTriggerAnim(const std::string& nameAnim) override;
  void RpcSpawnEffectTarget(std::int32_t indexSpell, Entity* entityTarget);
  void RpcSkillCast(const Skill& skill);
  void RpcDeadObject(Vector2 position);

  virtual void HandleRpcShowUpPopup(std::string text, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  virtual void HandleRpcOnDamageReceived(std::int32_t amount, DamageType damageType);
  virtual void HandleTargetOnDamageReceived(std::int32_t amount, DamageType damageType);
  virtual void HandleRpcTriggerAttack(std::string animationTrigger);
  virtual void HandleRpcTriggerSound(std::string spellName);
  virtual void HandleRpcSpawnEffect(std::int32_t indexSpell, Vector2 position);
  virtual void HandleRpcPlayTriggerAnim(std::string nameAnim);
  virtual void HandleRpcSpawnEffectTarget(std::int32_t indexSpell, Entity* entityTarget);
  virtual void HandleRpcSkillCast(Skill skill);
  virtual void HandleRpcDeadObject(Vector2 position);
  // Registers the calls above once per process; true when they are in the table.
  static bool RegisterRemoteCalls();

 private:
  // The damage calls check the damage type that arrived before anything shows it.
  void ReceiveRpcOnDamageReceived(std::int32_t amount, DamageType damageType);
  void ReceiveTargetOnDamageReceived(std::int32_t amount, DamageType damageType);
  bool ValidDamageType(DamageType damageType, std::string_view call);

 public:

  // Client hook of the replicated target.
  void OnTargetChanged(Entity* oldTarget, Entity* newTarget);

  Ref<MovementManager> movementManager;
  Ref<Animator> animator;
  Ref<AudioSource> audioSource;
  std::string audioOnDead, hitSound, coinsSound;  // clips
  Ref<GameObject> anchorSkillAnim;
  Ref<GameObject> _effectMount;
  Ref<SpriteRenderer> spriteEntity;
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
  void Start() override;
  void Update() override;
  // A concrete class's frame: the client's reactions, the server's state machine (whose
  // result becomes the new state).
  virtual void UpdateClient() = 0;
  virtual std::string UpdateServer() = 0;
  // Runs the hooks of a prefix; a subclass runs the base's and then its own.
  virtual void RunHooks(std::string_view prefix);
  void OnStartClient() override;

  bool onServer() const;
  bool onClient() const;

 private:
  std::string cachedName_;
  std::unordered_map<std::string, int> m_AnimatorParameterCache;  // name -> parameter type
  bool animatorParametersCached_ = false;
  bool forceHidden_ = false;  // for an entity without a networked identity

  // Replicated, in this order: the bit numbers are the wire's.
  SyncLevel syncLevel_{this};
  SyncVar<std::string> state_{this, "IDLE"};
  SyncVar<double> lastCombatTime_{this, 0.0};
  SyncRef<Entity> target_{this};
  SyncVar<bool> adminHide_{this, false};
  SyncVar<std::int32_t> level_{this, 1};
  SyncVar<std::int32_t> health_{this, 1};
  SyncVar<std::uint8_t> healthPct_{this, 100};
  SyncVar<std::uint8_t> manaPct_{this, 100};
  SyncVar<std::int32_t> mana_{this, 1};
  SyncVar<float> speed_{this, 1.0f};
  SyncVar<std::int64_t> gold_{this, 0};

 public:
  SyncList<Buff> buffs{this};
  SyncList<ItemSlot> inventory{this};
};

}  // namespace tessera
