/*
 * Follows an area trap from being laid to being removed, in a linked server and client. The
 * fixture gives the server a short row of tiles and an attacker that records its hits. Tests spawn
 * a trap over the network, put entities on its tile and tick until the trap object is gone. Since
 * the recorder deals no real damage, a test judges the trap by the list of hits, its trigger flag
 * and the server time at which it went.
 */
#include "world/AreaTrap.hpp"

#include <gtest/gtest.h>

#include "NetworkedWorld.hpp"
#include "engine/Animator.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/GridManager.hpp"
#include "world/WorldObjectTemplates.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

using namespace tessera;
using tessera::testing::NetworkedWorld;
using tessera::testing::TestEntity;

namespace {

// An owner whose hits are written down instead of dealt; like a hunter outside a PvP zone, it
// may attack monsters only.
class Striker : public TestEntity {
 public:
  // The base rule still applies on top, so a monster that TestEntity itself refuses is not
  // attackable here either.
  bool CanAttack(const Entity& other) const override { return other.isMonster() && TestEntity::CanAttack(other); }
  struct Hit {
    Entity* target;
    std::int32_t amount;
    std::int32_t divided;
  };
  std::vector<Hit> hits;
  // Returns the full amount as though it had been dealt but leaves the target's health alone, so
  // one trap hit shows up as exactly one entry.
  std::int32_t DealDamageAt(Entity* target, std::int32_t amount, float, std::int32_t divided) override {
    hits.push_back({target, amount, divided});
    return amount;
  }
};

// A row of five tiles on the server, a hunter owning the traps and the client watching.
class AreaTrapTest : public ::testing::Test {
 protected:
  AreaTrapTest() {
    WorldObjectTemplates::Register(world.server().scene());
    WorldObjectTemplates::Register(world.client().scene());
    Game::Scope scope(world.server());
    GridManager& grid = world.server().scene().CreateObject("Grid").AddComponent<GridManager>();
    // Tiles exist for x 0 to 4 at y 0; cells passed to Lay and Arrive have to stay within that
    // row.
    for (int x = 0; x < 5; ++x) grid.CreateTile({x, 0}, x, 0);
    WorldRegistry::of(world.server()).gridManager = Ref<GridManager>(grid);
    owner = &world.server().scene().CreateObject("Hunter").AddComponent<Striker>();
    owner->kind = TestEntity::Kind::Player;
    owner->setHealth(owner->healthMax());
  }

  // Owner, damage and timer are set before Spawn, so they are in place when the object starts on
  // the network. The lifetime goes in as a duration, while the tests read timer back after a tick
  // as the end time on the server clock.
  AreaTrap& Lay(double lifetime, Cell at = {2, 0}) {
    Game::Scope scope(world.server());
    // Adding 0.5 puts the trap in the middle of its cell: {2, 0} becomes (2.5, 0.5).
    GameObject* o = world.server().scene().Instantiate(WorldObjectTemplates::kTrap, Vector3(at.x + 0.5f, at.y + 0.5f, 0.0f));
    AreaTrap* trap = o->GetComponent<AreaTrap>();
    trap->entityOwner = Ref<Entity>(static_cast<Entity&>(*owner));
    trap->damage = 30;
    trap->timer = lifetime;
    EXPECT_TRUE(NetworkServer::Of(world.server()).Spawn(*o));
    trapObject = Ref<GameObject>(*o);
    return *trap;
  }
  // Kind and health are set before the entity joins the tile, so the trap meets a finished, living
  // entity. The arrival is not spawned over the network.
  TestEntity& Arrive(TestEntity::Kind kind, Cell at = {2, 0}) {
    Game::Scope scope(world.server());
    auto& e = world.server().scene().CreateObject("Arrival").AddComponent<TestEntity>();
    e.kind = kind;
    e.setHealth(e.healthMax());
    WorldRegistry::of(world.server()).gridManager->TileAt(at)->AddEntity(e);
    return e;
  }
  bool gone() const { return trapObject.get() == nullptr; }
  double now() { return NetworkServer::Of(world.server()).time(); }
  // Frames until the trap is gone; the server time it went.
  double TickUntilGone(int maxFrames = 400) {
    // The frame limit keeps a trap that stays from hanging the test, so the returned time is a
    // removal time only if gone() also holds.
    for (int i = 0; i < maxFrames && !gone(); ++i) world.Tick();
    return now();
  }

  NetworkedWorld world;
  Striker* owner = nullptr;
  Ref<GameObject> trapObject;
};

TEST_F(AreaTrapTest, ATrapThatMeetsNoOneItMayHurtGoesAtItsEndTime) {
  Arrive(TestEntity::Kind::Npc);  // neither an NPC nor a fellow player is the hunter's to attack
  Arrive(TestEntity::Kind::Player);
  AreaTrap& trap = Lay(2.0);
  world.Tick();
  // Copied now because the reference to the trap is dead once the object has been destroyed.
  const double end = trap.timer;
  EXPECT_FALSE(trap.triggered);
  double goneAt = TickUntilGone();
  EXPECT_TRUE(gone());
  EXPECT_GE(goneAt, end);
  EXPECT_LT(goneAt, end + 0.2);
  EXPECT_TRUE(owner->hits.empty());
}

TEST_F(AreaTrapTest, TheFirstAttackableArrivalSpringsItOnEveryClientAndTakesTheDamageWhenTheAnimationEnds) {
  AreaTrap& trap = Lay(30.0);
  world.Tick(2);
  TestEntity& wolf = Arrive(TestEntity::Kind::Monster);
  world.Tick();
  EXPECT_TRUE(trap.triggered);
  EXPECT_EQ(trap.target.get(), &wolf);
  EXPECT_TRUE(owner->hits.empty()) << "not before the animation ends";
  // The client plays it too.
  AreaTrap* seen = nullptr;
  // The client's copy is looked up by net id on every pass, as it may not have arrived yet, and
  // then has to receive the triggered state too.
  ASSERT_TRUE(world.TickUntil([&] {
    NetworkIdentity* id = NetworkClient::Of(world.client()).spawned().Find(trap.netId());
    seen = id != nullptr ? id->gameObject().GetComponent<AreaTrap>() : nullptr;
    return seen != nullptr && seen->triggered;
  }));
  EXPECT_EQ(seen->sprite->sprite, "Objects/TrapSprung");
  // The client's flash of the snap goes by itself once its animation has played.
  auto flashes = [&] {
    std::size_t n = 0;
    for (SpriteRenderer* r : world.client().scene().FindObjectsOfType<SpriteRenderer>()) n += r->gameObject().name() == WorldObjectTemplates::kTrapSnap;
    return n;
  };
  EXPECT_EQ(flashes(), 1u);
  // Taken after waiting for the client, so slightly later than the real trigger; the 0.2 s
  // tolerance below leaves room for that.
  const double sprung = now();
  ASSERT_TRUE(world.TickUntil([&] { return !owner->hits.empty(); }));
  ASSERT_EQ(owner->hits.size(), 1u);
  ASSERT_TRUE(world.TickUntil([&] { return flashes() == 0; }));
  EXPECT_EQ(owner->hits[0].target, &wolf);
  EXPECT_EQ(owner->hits[0].amount, 30);
  EXPECT_EQ(owner->hits[0].divided, 1);
  // Gone 5 s after its animation, long before its end time (the trap is destroyed by then).
  const double animation = trap.animationSeconds;
  double goneAt = TickUntilGone();
  EXPECT_TRUE(gone());
  EXPECT_NEAR(goneAt - sprung, animation + AreaTrap::kLingerSeconds, 0.2);
  EXPECT_EQ(owner->hits.size(), 1u) << "a trap hurts once";
}

TEST_F(AreaTrapTest, ATrapSprungJustBeforeItsEndStaysUntilItsAnimationEndedAndStillHurts) {
  AreaTrap& trap = Lay(1.0);
  world.Tick();
  const double end = trap.timer;
  const double animation = trap.animationSeconds;
  while (now() < end - 0.1) world.Tick();
  // The monster arrives in about the last tenth of a second, so the animation runs on past the
  // trap's end time.
  Arrive(TestEntity::Kind::Monster);
  double goneAt = TickUntilGone();
  EXPECT_EQ(owner->hits.size(), 1u) << "the damage is not lost";
  // The trigger can come about 0.1 s before the end, which puts the end of the animation near end
  // + animation - 0.1; the other 0.05 is slack.
  EXPECT_GE(goneAt, end + animation - 0.15);
}

TEST_F(AreaTrapTest, AnOwnerOrTargetGoneWhileTheAnimationPlaysDealsNothing) {
  for (bool ownerGoes : {true, false}) {
    SCOPED_TRACE(ownerGoes ? "owner gone" : "target gone");
    if (owner == nullptr) {
      Game::Scope scope(world.server());
      owner = &world.server().scene().CreateObject("Hunter").AddComponent<Striker>();
      owner->kind = TestEntity::Kind::Player;
      owner->setHealth(owner->healthMax());
    }
    Striker* before = owner;
    // Each pass uses its own cell, so the monster left on cell 1 by the first pass cannot spring
    // the second trap on cell 3.
    AreaTrap& trap = Lay(30.0, {ownerGoes ? 1 : 3, 0});
    world.Tick();
    TestEntity& victim = Arrive(TestEntity::Kind::Monster, {ownerGoes ? 1 : 3, 0});
    world.Tick();
    ASSERT_TRUE(trap.triggered);
    {
      Game::Scope scope(world.server());
      world.server().scene().Destroy(ownerGoes ? before->gameObject() : victim.gameObject());
    }
    // When the owner was destroyed its hit list went with it and must not be read; that pass
    // checks just that the trap still goes away.
    std::size_t hitsBefore = ownerGoes ? 0 : before->hits.size();
    TickUntilGone();
    EXPECT_TRUE(gone());
    if (ownerGoes) {
      // The Striker no longer exists, and the null makes the next pass create a new hunter.
      owner = nullptr;
    } else {
      EXPECT_EQ(before->hits.size(), hitsBefore);
    }
  }
}

}  // namespace
