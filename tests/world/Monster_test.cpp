/*
 * Tests a monster's choice of target, its loot and respawn rules, its state predicates and its
 * client-side look. MonsterTest runs a server world where creatures are spawned, so target
 * references resolve; MonsterClientTest reuses its helpers in a client world, where objects stay
 * local. Predicates are mostly called directly after setting state, health or target, while tests
 * that need time, collisions or animation run frames.
 */
#include "world/Monster.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Log.hpp"
#include "engine/Material.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/AggroArea.hpp"
#include "world/Boss.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

using testing::CreatureContent;
using testing::CreatureWorld;
using testing::OpenerPlayer;

class MonsterTest : public ::testing::Test {
 protected:
  explicit MonsterTest(bool server = true) : world(server) {}
  // Declared before `world`, so the skills and items can be looked up before the world is built
  // and until after it is gone.
  CreatureContent content;
  CreatureWorld world;

  Monster& MakeMonster(Vector2 at = {}) {
    Monster& m = world.FromTemplate<Monster>(WorldTemplates::kMonster, at);
    // Setting a target stores a replicated reference, which resolves only for spawned objects. A
    // client world has no server to spawn on.
    if (world.game().serverActive()) world.Spawn(m);
    m.setHealthMax(100);
    m.setHealth(100);
    return m;
  }
  OpenerPlayer& MakePlayer(Vector2 at) {
    OpenerPlayer& p = world.game().serverActive() ? world.MakeSpawned<OpenerPlayer>(at, "player")
                                                  : world.Make<OpenerPlayer>(at, "player");
    // Starts at full health because a player with none is ignored as a target.
    p.setHealth(p.healthMax());
    return p;
  }
};

// With the current target 5 away, a player at 4.1 is refused and one at 3.9 is taken. The switch
// therefore needs a distance somewhere between 78% and 82% of the current one, which keeps a
// monster from flickering between players at similar range.
TEST_F(MonsterTest, SwitchesAggroOnlyToAClearlyNearerPlayer) {
  Monster& m = MakeMonster();
  OpenerPlayer& chased = MakePlayer({5, 0});
  m.OnAggro(&chased);
  ASSERT_EQ(m.target(), &chased);
  OpenerPlayer& farther = MakePlayer({4.1f, 0});
  m.OnAggro(&farther);
  EXPECT_EQ(m.target(), &chased);
  OpenerPlayer& nearer = MakePlayer({0, 3.9f});
  m.OnAggro(&nearer);
  EXPECT_EQ(m.target(), &nearer);
  m.OnAggro(&nearer);  // the current target again changes nothing
  EXPECT_EQ(m.target(), &nearer);
}

TEST_F(MonsterTest, AggroIgnoresWhatItMayNotAttack) {
  Monster& m = MakeMonster();
  Monster& other = MakeMonster({1, 0});
  // Three refusals in turn: another monster, null, and a player without health. The target must
  // still be empty after them.
  m.OnAggro(&other);
  m.OnAggro(nullptr);
  OpenerPlayer& dead = MakePlayer({1, 0});
  dead.setHealth(0);
  m.OnAggro(&dead);
  EXPECT_EQ(m.target(), nullptr);
  EXPECT_FALSE(m.CanAttack(other));
}

TEST_F(MonsterTest, AggroAreaOffersVisiblePlayersButNotItsOwnerOrHiddenAdmins) {
  Monster& m = MakeMonster({0, 0});
  OpenerPlayer& admin = MakePlayer({1, 0});
  admin.setAdminHide(true);
  // The area notices players through their colliders, and the bare test player has none of its
  // own.
  admin.gameObject().AddComponent<BoxCollider2D>().offset = {0.5f, 0.5f};
  // Two frames give the overlap time to be reported, so an empty target means the hidden admin was
  // filtered out and not merely unseen.
  world.Frames(2);
  EXPECT_EQ(m.target(), nullptr);
  admin.setAdminHide(false);
  world.Frames(1);  // a stay counts like an entry
  EXPECT_EQ(m.target(), &admin);
}

TEST_F(MonsterTest, LootAndBossQueries) {
  Monster& m = MakeMonster();
  EXPECT_FALSE(m.HasLoot());
  m.inventory.Add(ItemSlot{});
  EXPECT_FALSE(m.HasLoot());  // an empty slot is no loot
  m.inventory.Add(ItemSlot(Item(), 1));
  EXPECT_TRUE(m.HasLoot());
  // With the inventory emptied, the single gold piece alone has to count as loot.
  m.inventory.Clear();
  m.setGold(1);
  EXPECT_TRUE(m.HasLoot());
  EXPECT_FALSE(m.isBoss());
  m.gameObject().AddComponent<Boss>();
  EXPECT_TRUE(m.isBoss());
}

TEST_F(MonsterTest, RespawnTimeSpreadsByATenthOrIsLongForAChestMonster) {
  Monster& m = MakeMonster();
  m.respawnTime = 10.0f;
  for (int i = 0; i < 200; ++i) {
    // A tenth either way of 10 s gives 9 to 11. The values are random, so 200 draws are checked
    // against the bounds.
    float t = m.respawnTimeRandom();
    ASSERT_GE(t, 9.0f);
    ASSERT_LE(t, 11.0f);
  }
  m.isChestMonster = true;
  for (int i = 0; i < 200; ++i) {
    // The 10 s set above plays no part for a chest monster, whose range is fixed and excludes its
    // upper end.
    float t = m.respawnTimeRandom();
    ASSERT_GE(t, 7000.0f);
    ASSERT_LT(t, 10000.0f);
  }
}

TEST_F(MonsterTest, StatePredicates) {
  Monster& m = MakeMonster();
  OpenerPlayer& p = MakePlayer({1, 0});
  EXPECT_FALSE(m.EventDied());
  // Having no target at all counts as a target that disappeared.
  EXPECT_TRUE(m.EventTargetDisappeared());
  EXPECT_FALSE(m.EventAggro());
  m.setTarget(&p);
  EXPECT_TRUE(m.EventAggro());
  EXPECT_FALSE(m.EventTargetDied());
  p.setHealth(0);
  EXPECT_TRUE(m.EventTargetDied());
  EXPECT_FALSE(m.EventAggro());
  p.setHealth(p.healthMax());

  m.setState("DEAD");
  // 30 frames of 0.05 s bring the clock to 1.5 s, between the two end times: death time has
  // elapsed, respawn time has not.
  m.deathTimeEnd = 1.0;
  m.respawnTimeEnd = 2.0;
  EXPECT_FALSE(m.EventDeathTimeElapsed());
  world.Frames(30, 0.05);  // 1.5 s
  // The frames also ran the monster's own update, which may have changed the state, and the
  // elapsed check holds only in "DEAD".
  m.setState("DEAD");
  EXPECT_TRUE(m.EventDeathTimeElapsed());
  EXPECT_FALSE(m.EventRespawnTimeElapsed());
  m.setState("MOVING");
  // The state says moving but no walk is under way, which is what ends a move.
  EXPECT_TRUE(m.EventMoveEnd());
  EXPECT_FALSE(m.EventDeathTimeElapsed());
  m.setHealth(0);
  EXPECT_TRUE(m.EventDied());
}

TEST_F(MonsterTest, RangePredicatesSkipChestsAreaCastsAndMissingSkills) {
  Monster& m = MakeMonster();
  OpenerPlayer& p = MakePlayer({1, 0});
  m.setTarget(&p);
  EXPECT_FALSE(m.EventTargetTooFarToAttack());  // no skill learned
  // "Quake" is an area skill marked to launch even when the target is too far, so neither range
  // predicate may hold it back.
  m.setSkill(Skill::From(*ScriptableSkill::Find("Quake")));
  EXPECT_FALSE(m.EventTargetTooFarToAttack());
  EXPECT_FALSE(m.EventTargetFarEnoughToAttack());
  // "Slash" reaches 1 and the player is 1 unit away, so only the missing tiles can make it too
  // far.
  m.setSkill(Skill::From(*ScriptableSkill::Find("Slash")));
  // Neither stands on a tile: the distance of missing tiles is out of every range.
  EXPECT_TRUE(m.EventTargetTooFarToAttack());
  EXPECT_FALSE(m.EventTargetInRange());
  EXPECT_TRUE(m.EventTargetTooFarToFollow());
  m.isChestMonster = true;
  EXPECT_FALSE(m.EventTargetTooFarToAttack());
  m.isChestMonster = false;
  m.setTarget(nullptr);
  EXPECT_FALSE(m.EventTargetTooFarToAttack());
  EXPECT_FALSE(m.EventTargetTooFarToFollow());
}

TEST_F(MonsterTest, RegistersWhileItLives) {
  Monster& m = MakeMonster();
  world.Frames(1);
  // Held by reference, so the last check sees the same list after the removal.
  auto& list = WorldRegistry::of(world.game()).onlineMonsters;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get(), &m);
  world.scene().Destroy(m.gameObject());
  world.Frames(1);
  EXPECT_TRUE(list.empty());
}

class MonsterClientTest : public MonsterTest {
 protected:
  MonsterClientTest() : MonsterTest(false) {}
  Animator& anim(Monster& m) { return *m.animator; }
};

TEST_F(MonsterClientTest, AggroIsTheServersRule) {
  Monster& m = MakeMonster();
  OpenerPlayer& p = MakePlayer({1, 0});
  m.OnAggro(&p);
  // The call has no effect on a client except for the warning in the log.
  EXPECT_EQ(m.target(), nullptr);
  EXPECT_TRUE(world.game().log().contains(
      "[Server] function 'System.Void Monster::OnAggro(Entity)' called when server was not active"));
}

TEST_F(MonsterClientTest, VisualUpdateSizesMiniBossesAndShiftsTheHue) {
  Monster& m = MakeMonster();
  m.setMiniBoss(true);
  m.setHue(40);
  world.Frames(1);  // the first frame of a living monster leaves "DEAD" behind
  EXPECT_EQ(m.transform().localScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(m.spritEntityRO()->material().GetFloat("_HsvShift"), 40.0f);
  // The fallback of -1 tells a property that was set to 0 from one that was never set.
  EXPECT_EQ(m.spritEntityRO()->material().GetFloat("_HitEffectBlend", -1.0f), 0.0f);
  m.setMiniBoss(false);
  m.VisualUpdate();
  EXPECT_EQ(m.transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(MonsterClientTest, LateUpdateAnimatesStateAndFacing) {
  Monster& m = MakeMonster();
  MovementManager& move = *m.movementManager;
  world.Frames(1);
  Transform& a = anim(m).transform();

  move.direction = Vector2::right();
  world.Frames(1);
  EXPECT_EQ(a.localRotation(), m.rotationRight);
  EXPECT_EQ(anim(m).GetFloat("LookX"), 1.0f);
  // Only left and right change the flip; up and down are left to the look parameters.
  move.direction = Vector2::up();  // facing up keeps the flip it had
  world.Frames(1);
  EXPECT_EQ(a.localRotation(), m.rotationRight);
  EXPECT_EQ(anim(m).GetFloat("LookY"), 1.0f);
  move.direction = Vector2::left();
  world.Frames(1);
  EXPECT_EQ(a.localRotation(), Quaternion::identity());
  EXPECT_FALSE(anim(m).GetBool("MOVING"));

  m.isChestMonster = true;
  m.setState("DEAD");
  // State and health go together here: a monster with health left would drop out of "DEAD" during
  // the frame.
  m.setHealth(0);
  world.Frames(1);
  EXPECT_TRUE(anim(m).GetBool("DEAD"));
  EXPECT_FALSE(m.spritEntityRO()->gameObject().activeSelf());
  EXPECT_TRUE(world.game().log().contains("Chest DEAD"));
  // Coming back to life must undo both effects, showing the sprite again and clearing the animator
  // flag.
  m.setState("IDLE");
  m.setHealth(100);
  world.Frames(1);
  EXPECT_TRUE(m.spritEntityRO()->gameObject().activeSelf());
  EXPECT_FALSE(anim(m).GetBool("DEAD"));
}

}  // namespace
}  // namespace tessera
