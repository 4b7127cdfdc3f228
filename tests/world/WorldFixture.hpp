/*
 * Gives tests a small running world with entities and drops they can steer. WorldFixture owns a
 * game with one side active and makes it current, and Spawn and Drop place objects in its scene.
 * TestEntity answers the game's questions from plain public fields and writes the calls it
 * receives into counters and lists, which a test reads afterwards.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Game.hpp"
#include "world/Entity.hpp"
#include "world/WorldDrop.hpp"

namespace tessera::testing {

// An entity whose kind and frame a test chooses.
class TestEntity : public Entity {
 public:
  enum class Kind { Other, Player, Monster, Npc, Chest };
  Kind kind = Kind::Other;
  std::vector<WorldDrop*> picked;
  eZoneType zone = eZoneType::None;
  int clientUpdates = 0;
  int serverUpdates = 0;
  std::string nextState = "IDLE";
  std::vector<Vector2> indicators;
  std::vector<Vector2> sentIndicators;
  std::vector<std::pair<std::int32_t, DamageType>> damageCalls;
  std::uint8_t classIndex = 0;
  // Below zero means no override, so 0 is a usable maximum.
  std::int32_t healthMaxOverride = -1;
  std::int32_t regenHealth = 0;
  std::int32_t regenMana = 0;
  std::vector<std::string> hookLog;

  static HookSet<TestEntity>& Hooks() {
    // Built on first use, shared by all test entities and deliberately not deleted, so it cannot
    // be destroyed before something that still uses it at exit.
    static HookSet<TestEntity>& hooks = (new HookSet<TestEntity>())
        ->add("Awake_Mark", &TestEntity::Awake_Mark)
        .add("OnDeath_DropLoot", &TestEntity::OnDeath_DropLoot)
        .add("OnDeath_Say", &TestEntity::OnDeath_Say);
    return hooks;
  }
  void Awake_Mark() { hookLog.push_back("Awake_Mark"); }
  void OnDeath_DropLoot() { hookLog.push_back("OnDeath_DropLoot"); }
  void OnDeath_Say() { hookLog.push_back("OnDeath_Say"); }

  std::int32_t healthMax() const override { return healthMaxOverride >= 0 ? healthMaxOverride : Entity::healthMax(); }
  std::int32_t regenHealthBonus() const override { return regenHealth; }
  std::int32_t regenManaBonus() const override { return regenMana; }

  bool isPlayer() const override { return kind == Kind::Player; }
  bool isMonster() const override { return kind == Kind::Monster; }
  bool isNpc() const override { return kind == Kind::Npc; }
  bool isChest() const override { return kind == Kind::Chest; }
  // Records the pointer and does nothing else: the drop is neither destroyed nor taken off a list
  // here.
  void PickUpDrop(WorldDrop& drop) override { picked.push_back(&drop); }
  void SetZoneFlags(eZoneType flags) override { zone = flags; }
  void ShowIndicatorAt(Vector2 p) override { indicators.push_back(p); }
  void SendTargetIndicatorAt(Vector2 p) override { sentIndicators.push_back(p); }
  std::uint8_t currentClassIndex() const override { return classIndex; }
  // Notes the call, then passes it on so the base behaviour still runs. What reaches the two
  // handlers below goes into damageShown instead.
  void RpcOnDamageReceived(std::int32_t amount, DamageType type) override {
    damageCalls.emplace_back(amount, type);
    Entity::RpcOnDamageReceived(amount, type);
  }
  std::vector<std::pair<std::int32_t, DamageType>> damageShown;
  std::vector<Vector2> deadObjects;
  void HandleRpcOnDamageReceived(std::int32_t amount, DamageType type) override { damageShown.emplace_back(amount, type); }
  void HandleTargetOnDamageReceived(std::int32_t amount, DamageType type) override {
    // Stored negated, so a test can tell this path from HandleRpcOnDamageReceived in the one list:
    // 5 here is kept as -5.
    damageShown.emplace_back(-amount, type);
  }
  void HandleRpcDeadObject(Vector2 p) override { deadObjects.push_back(p); }
  std::vector<std::string> effects;
  void HandleRpcTriggerAttack(std::string trigger) override { effects.push_back("attack:" + trigger); }
  void HandleRpcTriggerSound(std::string spell) override { effects.push_back("sound:" + spell); }

 protected:
  // Base hooks run first, then those registered in this class, both picked by the same prefix.
  void RunHooks(std::string_view prefix) override {
    Entity::RunHooks(prefix);
    Hooks().Run(*this, prefix);
  }
  void UpdateClient() override { ++clientUpdates; }
  // The returned state is whatever the test put in nextState, so a test drives the state from
  // outside.
  std::string UpdateServer() override {
    ++serverUpdates;
    return nextState;
  }
};

// A currency drop lying at a point.
class TestDrop : public Component, public WorldDrop {
 public:
  std::uint32_t attribution = 0;
  std::uint32_t playerAttributionId() const override { return attribution; }
  Vector2 dropPosition() const override;
};

// One side with a scene to put entities in; current for the fixture's life.
class WorldFixture {
 public:
  // Exactly one side is switched on: the server by default, the client when false is passed.
  explicit WorldFixture(bool server = true, std::string name = "world")
      : game_(std::make_unique<Game>(GameOptions{.name = std::move(name)})), scope_(*game_) {
    game_->setServerActive(server);
    game_->setClientActive(!server);
  }

  Game& game() { return *game_; }

  TestEntity& Spawn(TestEntity::Kind kind, Vector2 at = {}, std::string name = "entity");
  TestDrop& Drop(Vector2 at, std::uint32_t attribution = 0);

 private:
  // Must stay declared before scope_. Members are built in this order and destroyed in reverse, so
  // the scope refers to an existing game and ends before that game is deleted.
  std::unique_ptr<Game> game_;
  Game::Scope scope_;
};

}  // namespace tessera::testing
