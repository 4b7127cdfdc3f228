/*
 * Pins down how a world entity behaves on a server, on a client and between the two. EntityTest
 * drives a TestEntity directly in one world, moving the clock by hand and reading back the log and
 * the calls the entity recorded. The replication tests read serialized bytes in order, because
 * position and bit number are all that identify a value there. The EntityOverTheNetwork tests pair
 * a server game with a client game: a change is made on the server inside a Game::Scope, net.Tick
 * carries it across, and the client's copy is then inspected.
 */
#include "world/Entity.hpp"

#include <gtest/gtest.h>

#include "NetworkedWorld.hpp"
#include "WorldFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/Skill.hpp"
#include "engine/Scene.hpp"
#include "engine/Animator.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Mathf.hpp"
#include "engine/RecordingAudioBackend.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/ProximityGridInterest.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {
namespace {

using testing::TestEntity;
using Kind = TestEntity::Kind;

class EntityTest : public ::testing::Test {
 protected:
  testing::WorldFixture world;
  TestEntity& spawn(Kind kind = Kind::Monster) { return world.Spawn(kind); }
};

TEST_F(EntityTest, StartsWithTheDefaultsAClientSeesFirst) {
  // Builds the entity straight on a bare object instead of through spawn(), so that nothing the
  // fixture sets up can hide the defaults.
  auto& o = world.game().scene().CreateObject("fresh");
  auto& e = o.AddComponent<TestEntity>();
  EXPECT_EQ(e.state(), "IDLE");
  EXPECT_EQ(e.level(), 1);
  EXPECT_EQ(e.rawHealth(), 1);
  EXPECT_EQ(e.mana(), 1);
  EXPECT_EQ(e.healthPct(), 100);
  EXPECT_EQ(e.manaPct(), 100);
  EXPECT_EQ(e.speed(), 1.0f);
  EXPECT_EQ(e.gold(), 0);
  EXPECT_EQ(e.missMin, 5);
  EXPECT_TRUE(e.healthRecovery && e.manaRecovery);
}

TEST_F(EntityTest, HealthAndManaSettersClampAndTruncateThePercentage) {
  struct Case {
    std::int32_t set, stored;
    std::uint8_t pct;
  };
  auto& e = spawn();
  // The level must be raised first, because the setters clamp against the maximum that holds when
  // they are called.
  e.setLevel(6);  // healthMax 190, manaMax 160
  ASSERT_EQ(e.healthMax(), 190);
  // The percentage is cut, not rounded: 189 of 190 is 99.47 and gives 99, and 1 of 190 gives 0
  // although the entity is still alive. Only a full bar reads 100.
  for (Case c : {Case{250, 190, 100}, Case{-5, 0, 0}, Case{1, 1, 0}, Case{189, 189, 99}, Case{95, 95, 50}}) {
    e.setHealth(c.set);
    EXPECT_EQ(e.health(), c.stored) << c.set;
    EXPECT_EQ(e.healthPct(), c.pct) << c.set;
  }
  for (Case c : {Case{999, 160, 100}, Case{-1, 0, 0}, Case{1, 1, 0}}) {
    e.setMana(c.set);
    EXPECT_EQ(e.mana(), c.stored) << c.set;
    EXPECT_EQ(e.manaPct(), c.pct) << c.set;
  }
  e.setGold(-3);
  EXPECT_EQ(e.gold(), 0);
  // This amount does not fit in 32 bits, so it shows that gold is kept as a 64-bit value.
  e.setGold(12345678901LL);
  EXPECT_EQ(e.gold(), 12345678901LL);
}

TEST_F(EntityTest, ReadsNeverExceedALoweredMaximum) {
  auto& e = spawn();
  e.setLevel(6);
  e.setHealth(190);
  e.setMana(160);
  // Lowering the level drops the maxima from 190 and 160 to 115 and 110 but leaves the stored
  // health alone. The cap is applied on reading: rawHealth() still gives 190, while health() gives
  // the smaller of 190 and 115.
  e.setLevel(1);
  EXPECT_EQ(e.rawHealth(), 190);
  EXPECT_EQ(e.health(), 115);
  EXPECT_EQ(e.mana(), 110);
  // The fraction is taken from the capped value, 115 / 115, and not from 190 / 115, so it does not
  // go above 1.
  EXPECT_FLOAT_EQ(e.HealthPercent(), 1.0f);
  e.setHealth(0);
  EXPECT_EQ(e.HealthPercent(), 0.0f);
  e.healthMaxOverride = 0;
  e.setHealth(10);
  EXPECT_EQ(e.healthPct(), 0) << "no maximum, no percentage (and no division by zero)";
  EXPECT_EQ(e.HealthPercent(), 0.0f);
}

TEST_F(EntityTest, AttackPermission) {
  auto& attacker = spawn(Kind::Player);
  auto& wolf = spawn(Kind::Monster);
  auto& chest = spawn(Kind::Chest);
  auto& corpse = spawn(Kind::Monster);
  corpse.setHealth(0);
  EXPECT_TRUE(attacker.CanAttack(wolf));
  EXPECT_FALSE(attacker.CanAttack(attacker));
  EXPECT_FALSE(attacker.CanAttack(chest));
  EXPECT_FALSE(attacker.CanAttack(corpse));
  // Every refusal so far came from the victim's side. The wolf was a valid victim a moment ago, so
  // the attacker's own health is the only thing that can refuse it now.
  attacker.setHealth(0);
  EXPECT_FALSE(attacker.CanAttack(wolf)) << "the dead do not attack";
}

TEST_F(EntityTest, CombatAndRespawnTimersEndExactlyAfterTenSeconds) {
  auto& e = spawn();
  world.game().clock().Advance(5.0);
  // Both timers start at 5.0, so 9.5 seconds later the clock reads 14.5 and they still run. At
  // 15.0 exactly ten seconds have passed and both are over, so the end point itself is excluded.
  // These times are exact in binary, which is why they can be compared with plain equality.
  e.setLastCombatTime(5.0);
  e.lastRespawnTime = 5.0;
  world.game().clock().Advance(9.5);
  EXPECT_TRUE(e.InCombatTimer());
  EXPECT_TRUE(e.InRespawnTimer());
  world.game().clock().Advance(0.5);
  ASSERT_EQ(world.game().clock().unscaledTime(), 15.0);
  EXPECT_FALSE(e.InCombatTimer());
  EXPECT_FALSE(e.InRespawnTimer());
}

TEST_F(EntityTest, RecoveryInAndOutOfCombat) {
  auto& e = spawn(Kind::Player);
  e.setLevel(6);  // healthMax 190, manaMax 160
  // Moves far past time zero, so that a last combat time near the start of the clock does not
  // count as combat.
  world.game().clock().Advance(100.0);

  e.setHealth(100);
  e.setMana(10);
  // The divisions are whole-number ones: 160 / 12 gives 13 and 190 / 15 gives 12, with the
  // remainders lost.
  e.Recover();  // out of combat: mana + 160/12, health + 190/15
  EXPECT_EQ(e.mana(), 10 + 13);
  EXPECT_EQ(e.health(), 100 + 12);

  // Five seconds ago is inside the ten-second window, so the slower combat rate applies. The regen
  // bonuses are added in combat too, which is why health still rises by 3 here.
  e.setLastCombatTime(95.0);
  e.regenHealth = 3;
  e.regenMana = 2;
  e.Recover();  // in combat: health stays, mana + 160/30, then the bonuses
  EXPECT_EQ(e.mana(), 23 + 5 + 2);
  EXPECT_EQ(e.health(), 112 + 3);

  // Out of combat again, 189 + 12 + 3 would be 204, and the setter cuts it to the maximum of 190.
  e.setHealth(189);
  e.setLastCombatTime(0.0);
  e.Recover();
  EXPECT_EQ(e.health(), 190) << "recovery goes through the clamping setter";

  // Clearing healthRecovery alone also stops mana, although manaRecovery is still true. The three
  // blocks below each switch off one condition and restore it before the next, so the unchanged
  // zero has a single cause each time.
  e.healthRecovery = false;
  e.setMana(0);
  e.Recover();
  EXPECT_EQ(e.mana(), 0);
  e.healthRecovery = true;
  e.setEnabled(false);
  e.Recover();
  EXPECT_EQ(e.mana(), 0);
  e.setEnabled(true);
  e.setHealth(0);
  e.Recover();
  EXPECT_EQ(e.mana(), 0) << "the dead do not recover";
}

TEST_F(EntityTest, ReviveRoundsHalvesToEven) {
  auto& e = spawn();
  // An odd maximum makes half of it 62.5, which rounds to the even 62, where rounding halves up
  // would give 63. Mana does not follow the fraction and is filled completely.
  e.healthMaxOverride = 125;
  e.setHealth(0);
  e.setMana(0);
  e.Revive(0.5f);
  EXPECT_EQ(e.health(), 62);
  EXPECT_EQ(e.mana(), e.manaMax());
  e.Revive(1.0f);
  EXPECT_EQ(e.health(), 125);
}

TEST_F(EntityTest, BuffRulesReadTheTemplates) {
  ScriptableSkill::catalogue().LoadFromText("buffs.json", R"([
    {"name": "Blessing", "kind": "BuffSkill", "remainAfterDeath": true,
     "healthPercentPerSecondBonus": {"baseValue": 0.1}, "manaPercentPerSecondBonus": {"baseValue": 0.05}},
    {"name": "Rage", "kind": "BuffSkill", "healthPercentPerSecondBonus": {"baseValue": 0.025}},
    {"name": "Frost", "kind": "BuffSkill", "freeze": true}
  ])");
  // The catalogue is shared by the whole process, so it is emptied again for later tests. A
  // destructor does it because a failing ASSERT returns from the test early and would skip a plain
  // call at the end.
  struct Reset {
    ~Reset() { ScriptableSkill::catalogue().UseFolder({}); }
  } reset;
  const std::int32_t stays = GetStableHashCode("Blessing"), goes = GetStableHashCode("Rage"),
                     ice = GetStableHashCode("Frost");
  auto& e = spawn();
  e.healthMaxOverride = 100;
  // The third value is the end time, and -1 means the buff does not expire. Hash 12345 has no
  // template in the catalogue: such a buff adds nothing to the rates and must not break the
  // lookups.
  e.buffs.Add(Buff{goes, 1, -1, 0});
  e.buffs.Add(Buff{stays, 1, -1, 0});
  e.buffs.Add(Buff{12345, 1, -1, 0});
  EXPECT_FALSE(e.isFreeze());
  // 0.125 * 100 = 12.5 -> 12, plus one; each regenerating buff shows its heal.
  EXPECT_EQ(e.healthRecoveryRate(), 13);
  using Call = std::pair<std::int32_t, DamageType>;
  // The shown heals are rounded buff by buff in list order: Rage gives 2.5, shown as 2, and
  // Blessing gives 10. The rate itself rounds only the sum, and its extra one is not shown as a
  // heal.
  EXPECT_EQ(e.damageCalls, (std::vector<Call>{{2, DamageType::Heal}, {10, DamageType::Heal}}));
  EXPECT_EQ(e.manaRecoveryRate(), Mathf::RoundToInt(0.05f * 110.0f) + 1);

  e.buffs.Add(Buff{ice, 1, -1, 0});
  EXPECT_TRUE(e.isFreeze());
  EXPECT_TRUE(e.isInsensible());
  // Only a buff whose template says remainAfterDeath survives. Rage, Frost and the buff without a
  // template are all removed, which leaves Blessing alone.
  e.OnDeath();
  ASSERT_EQ(e.buffs.size(), 1u);
  EXPECT_EQ(e.buffs[0].hash, stays);
  e.RemoveBuff("Blessing");
  EXPECT_TRUE(e.buffs.empty());
}

TEST_F(EntityTest, HooksRunAtTheirMomentsInDeclarationOrder) {
  auto& e = spawn();
  // Spawning has already run the Awake hook, so later expectations start with that entry.
  EXPECT_EQ(e.hookLog, (std::vector<std::string>{"Awake_Mark"}));
  auto& move = e.gameObject().AddComponent<MovementManager>();
  e.movementManager = Ref<MovementManager>(move);
  // Gives the movement a pending destination, so that the zero checked after the death can only
  // come from a reset.
  move.setNextPosition({4, 4});
  e.OnDeath();
  EXPECT_EQ(e.hookLog, (std::vector<std::string>{"Awake_Mark", "OnDeath_DropLoot", "OnDeath_Say"}));
  EXPECT_EQ(move.nextPosition(), Vector2::zero()) << "death resets the movement";
  EXPECT_EQ(TestEntity::Hooks().Names("OnDeath_"), (std::vector<std::string>{"OnDeath_DropLoot", "OnDeath_Say"}));
}

TEST_F(EntityTest, TheFrameRunsTheSideItIsOn) {
  auto& e = spawn();
  world.game().clock().Advance(50.0);
  // At time 50 an end time of 40 has passed, 500 has not, and a negative one is not treated as a
  // time. The server frame removes just the first, so the permanent buff moves up to index 0.
  e.buffs.Add(Buff{1, 1, 40.0, 0});   // ended
  e.buffs.Add(Buff{2, 1, -1.0, 0});   // permanent
  e.buffs.Add(Buff{3, 1, 500.0, 0});  // running
  e.nextState = "MOVING";
  world.game().Frame(0.1);
  EXPECT_EQ(e.serverUpdates, 1);
  EXPECT_EQ(e.clientUpdates, 0);
  EXPECT_EQ(e.state(), "MOVING");
  ASSERT_EQ(e.buffs.size(), 2u);
  EXPECT_EQ(e.buffs[0].hash, 2);

  world.game().setServerActive(false);
  world.game().setClientActive(true);
  // The state machine would now choose DEAD, but that choice is applied only on the server, so the
  // state of the previous server frame stays.
  e.nextState = "DEAD";
  world.game().Frame(0.1);
  EXPECT_EQ(e.clientUpdates, 1);
  EXPECT_EQ(e.serverUpdates, 1);
  EXPECT_EQ(e.state(), "MOVING") << "a client never writes the state";
}

TEST_F(EntityTest, ServerOnlyOperationsWarnOnAClientAndDoNothing) {
  auto& e = spawn();
  // Health is set to zero while the server is still active, so that a Revive or Recover that got
  // through would show up as a change.
  e.setHealth(0);
  world.game().setServerActive(false);
  world.game().setClientActive(true);
  e.Revive(1.0f);
  e.Recover();
  e.Hide();
  e.OnDeath();
  // Refused calls that return a number answer 0, so a caller sees no healing and no damage.
  EXPECT_EQ(e.HealAt(&e, 5, 0.0f, 1), 0);
  EXPECT_EQ(e.DealDamageAt(&e, 5, 0.0f, 1), 0);
  e.Show();
  EXPECT_EQ(e.health(), 0);
  EXPECT_FALSE(e.IsHidden());
  const auto& log = world.game().log();
  // The expected log line spells out the return type and the parameter types, so a change to one
  // of these methods' signatures has to be repeated in this list.
  for (const char* sig : {"System.Void Entity::Revive(System.Single)", "System.Void Entity::Recover()",
                          "System.Void Entity::Hide()", "System.Void Entity::Show()", "System.Void Entity::OnDeath()",
                          "System.Int32 Entity::HealAt(Entity,System.Int32,System.Single,System.Int32)",
                          "System.Int32 Entity::DealDamageAt(Entity,System.Int32,System.Single,System.Int32)"}) {
    EXPECT_TRUE(log.contains(std::string("[Server] function '") + sig + "' called when server was not active")) << sig;
  }
  EXPECT_EQ(e.hookLog, (std::vector<std::string>{"Awake_Mark"})) << "no death hooks on a client";
}

TEST_F(EntityTest, DeathPlaysItsSoundOnceWhenBothAreSet) {
  // Ownership of the backend passes to Audio, which hands back a reference to the base type. The
  // cast recovers the recording type so that its events can be read.
  auto& backend = static_cast<RecordingAudioBackend&>(
      Audio::of(world.game()).setBackend(std::make_unique<RecordingAudioBackend>()));
  auto& e = spawn();
  // Of the three deaths, the first lacks both source and clip and the second lacks the clip, so
  // only the third may reach the backend. That is why the count is exactly 1.
  e.OnDeath();  // no source, no clip
  e.audioSource = Ref<AudioSource>(e.gameObject().AddComponent<AudioSource>());
  e.OnDeath();  // no clip
  e.audioOnDead = "wolf-death";
  e.OnDeath();
  ASSERT_EQ(backend.count(RecordingAudioBackend::Kind::PlayOneShot), 1u);
  EXPECT_EQ(backend.events.back().clip, "wolf-death");
}

TEST_F(EntityTest, AnimatorLookupIsClientOnlyAndCachedOnFirstUse) {
  auto& e = spawn();
  // The animator sits on a child object, as the sprite does, so the entity has to go through its
  // animator reference and would not find either on its own object.
  auto& body = world.game().scene().CreateObject("body", &e.transform());
  auto& anim = body.AddComponent<Animator>();
  auto& sprite = body.AddComponent<SpriteRenderer>();
  anim.AddParameter("DEAD", Animator::ParameterType::Bool);
  e.animator = Ref<Animator>(anim);
  // DEAD exists already, so this false comes from the missing client and not from the lookup.
  EXPECT_FALSE(e.HasAnimatorParameterNamed("DEAD"));
  EXPECT_TRUE(world.game().log().contains(
      "[Client] function 'System.Boolean Entity::HasAnimatorParameterNamed(System.String)' called when client was not active"));
  // The first lookup with a client active fills the cache of parameter names. STUNNED is added
  // after that and therefore stays unknown, so parameters must exist before an entity is first
  // asked about one.
  world.game().setClientActive(true);
  EXPECT_TRUE(e.HasAnimatorParameterNamed("DEAD"));
  anim.AddParameter("STUNNED", Animator::ParameterType::Bool);
  EXPECT_FALSE(e.HasAnimatorParameterNamed("STUNNED")) << "the dictionary is built once";
  EXPECT_FALSE(e.HasAnimatorParameterNamed("MOVING"));
  EXPECT_EQ(e.spritEntityRO(), &sprite) << "the sprite comes from the animator's object";

  // The hat hangs below the body, which shows that the colour reaches child sprites as well. Byte
  // channels become fractions on the way, 255 turning into 1.
  auto& hat = world.game().scene().CreateObject("hat", &body.transform()).AddComponent<SpriteRenderer>();
  e.SetSpriteColor(Color32{255, 0, 0, 255});
  EXPECT_EQ(hat.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(sprite.color, (Color{1, 0, 0, 1}));
}

TEST(EntityStart, TheAnimatorIsOffWhereNoClientRuns) {
  // The constructor argument selects a server world when true and a client world when false, so
  // both sides go through the same steps.
  for (bool client : {false, true}) {
    testing::WorldFixture world(!client);
    auto& e = world.Spawn(Kind::Monster);
    auto& anim = e.gameObject().AddComponent<Animator>();
    e.animator = Ref<Animator>(anim);
    // A frame of zero length runs the start logic without moving the clock. The animator reference
    // has to be set before it, because that is when the entity decides whether to keep it enabled.
    world.game().Frame(0.0);
    EXPECT_EQ(anim.enabled(), client);
  }
}

TEST_F(EntityTest, HideAndShowOnTheServer) {
  auto& e = spawn();
  e.Hide();
  EXPECT_TRUE(e.IsHidden());
  e.Show();
  EXPECT_FALSE(e.IsHidden());
}

TEST_F(EntityTest, TheNameIsCachedUntilItIsBlank) {
  auto& e = world.Spawn(Kind::Monster, {}, "  ");
  // This first read stores two spaces. They count as blank, so the next read asks the object again
  // and stores Wolf. From then on renaming the object has no effect on what the entity reports.
  EXPECT_EQ(e.name(), "  ");
  e.gameObject().setName("Wolf");
  EXPECT_EQ(e.name(), "Wolf") << "a blank cache is read again";
  e.gameObject().setName("Bear");
  EXPECT_EQ(e.name(), "Wolf");
}

TEST_F(EntityTest, AnglesFromTheEntity) {
  auto& e = world.Spawn(Kind::Monster, {1, 1});
  // Degrees run counterclockwise from the positive x axis. A point straight to the right gives 360
  // and not 0, so code comparing angles must expect the upper end of the range; straight down is
  // 270. The radian version gives a quarter turn, half of pi, for straight up.
  EXPECT_DOUBLE_EQ(e.GetAngleWith({2, 1}), 360.0);
  EXPECT_NEAR(e.GetAngleWith({1, 0}), 270.0, 1e-4);
  EXPECT_FLOAT_EQ(e.GetRadianWith({1, 2}), 1.5707964f);
}

// Every remote call of Entity and MovementManager is in the table under its hash and reads all
// of its arguments on a client.
TEST(EntityRemoteCalls, RegisteredUnderTheDeclaringClassAndReadInFull) {
  testing::WorldFixture world(false);
  auto& e = world.Spawn(Kind::Monster);
  auto& move = e.gameObject().AddComponent<MovementManager>();
  // Holds what is needed to look up and feed one remote call. The args function must write the
  // values in the order and width the receiving side reads them, since the stream has no type
  // marks.
  struct Case {
    const char* cls;
    const char* call;
    RemoteCallKind kind;
    std::function<void(NetworkWriter&)> args;
  };
  const Case cases[] = {
      {"Entity", "RpcShowUpPopup", RemoteCallKind::ClientRpc,
       [](NetworkWriter& w) { w.Write(std::string("up")); w.Write<std::uint8_t>(1); w.Write<std::uint8_t>(2); w.Write<std::uint8_t>(3); }},
      {"Entity", "RpcOnDamageReceived", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write<std::int32_t>(5); w.Write(DamageType::Crit); }},
      {"Entity", "TargetOnDamageReceived", RemoteCallKind::TargetRpc, [](NetworkWriter& w) { w.Write<std::int32_t>(5); w.Write(DamageType::Miss); }},
      {"Entity", "RpcTriggerAttack", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write(std::string("Attack")); }},
      {"Entity", "RpcTriggerSound", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write(std::string("Fireball")); }},
      {"Entity", "RpcSpawnEffect", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write<std::int32_t>(2); w.Write(Vector2{1, 2}); }},
      {"Entity", "RpcPlayTriggerAnim", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write(std::string("Cast")); }},
      {"Entity", "RpcSpawnEffectTarget", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write<std::int32_t>(2); w.Write<std::uint32_t>(77); }},
      {"Entity", "RpcDeadObject", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write(Vector2{3, 4}); }},
      {"MovementManager", "RpcWrap", RemoteCallKind::ClientRpc, [](NetworkWriter& w) { w.Write(Vector2{8.5f, 9.5f}); }},
  };
  for (const Case& c : cases) {
    std::int32_t hash = RemoteCallHash(c.cls, c.call);
    // Recomputes the hash independently: class hash times 503 plus call hash. The arithmetic is
    // unsigned because it is meant to wrap around, and signed overflow would be undefined
    // behaviour.
    EXPECT_EQ(hash, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetStableHashCode(c.cls)) * 503u +
                                              static_cast<std::uint32_t>(GetStableHashCode(c.call))));
    const auto* entry = RemoteCallRegistry::Find(hash);
    ASSERT_NE(entry, nullptr) << c.call;
    EXPECT_EQ(entry->kind, c.kind) << c.call;
    NetworkWriter w;
    c.args(w);
    NetworkReader r(w.data());
    // The call must be invoked on the component that declares it, so the RpcWrap case goes to the
    // movement manager and the others to the entity.
    NetworkBehaviour& target = std::string(c.cls) == "Entity" ? static_cast<NetworkBehaviour&>(e) : move;
    EXPECT_TRUE(RemoteCallRegistry::Invoke(hash, target, r, nullptr)) << c.call;
    // Leftover bytes would mean the reader skipped an argument, or read it narrower than it was
    // written.
    EXPECT_EQ(r.remaining(), 0u) << c.call;
  }
  EXPECT_NE(RemoteCallRegistry::Find(RemoteCallHash("Entity", "RpcSkillCast")), nullptr);
  // Two of the cases carry damage, one broadcast and one targeted. This is a reference to the live
  // list, so the check after the bad payload sees whatever that call might add.
  auto& shown = static_cast<TestEntity&>(e).damageShown;
  ASSERT_EQ(shown.size(), 2u);
  NetworkWriter bad;
  bad.Write<std::int32_t>(5);
  bad.Write<std::uint8_t>(8);  // no such damage type
  NetworkReader r(bad.data());
  // Invoke still reports true for the bad type, because the call was found and run. The handler
  // itself drops the value and writes a log line.
  EXPECT_TRUE(RemoteCallRegistry::Invoke(RemoteCallHash("Entity", "RpcOnDamageReceived"), e, r, nullptr));
  EXPECT_EQ(shown.size(), 2u) << "an unknown damage type is dropped";
  EXPECT_TRUE(world.game().log().contains("RpcOnDamageReceived dropped: unknown damage type 8"));
  EXPECT_EQ(e.transform().position(), (Vector3{8.5f, 9.5f, 0})) << "the wrap arrived";
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(EntityReplication, FullStateHoldsTheCollectionsThenTheFieldsInOrder) {
  testing::WorldFixture world;
  auto& e = world.Spawn(TestEntity::Kind::Monster);
  e.setState("CASTING");
  e.setLastCombatTime(12.5);
  e.setAdminHide(true);
  // Level comes before health and mana so that the percentages are taken from the maxima of level
  // 3, which are 145 and 130.
  e.setLevel(3);
  e.setHealth(100);
  e.setMana(20);
  e.setSpeed(2.5f);
  e.setGold(99);
  NetworkWriter w;
  // With true the whole state is written without any change masks, so a reader depends entirely on
  // the order. Moving or inserting one field shifts every read that follows.
  e.OnSerialize(w, true);
  NetworkReader r(w.data());
  for (int list = 0; list < 2; ++list) {
    EXPECT_EQ(r.ReadUInt(), 0u);  // buffs, then inventory: no items
    EXPECT_EQ(r.ReadUInt(), 0u);  // and no changes to skip
  }
  EXPECT_EQ(r.ReadString(), "CASTING");
  EXPECT_EQ(r.ReadDouble(), 12.5);
  EXPECT_EQ(r.ReadUInt(), 0u);  // no target
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadInt(), 3);
  EXPECT_EQ(r.ReadInt(), 100);
  EXPECT_EQ(r.ReadByte(), 68);  // 100 / 145
  EXPECT_EQ(r.ReadByte(), 15);  // 20 / 130
  EXPECT_EQ(r.ReadInt(), 20);
  EXPECT_EQ(r.ReadFloat(), 2.5f);
  EXPECT_EQ(r.ReadLong(), 99);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(EntityReplication, AGoldChangeCarriesBitTenAndTheValueOnly) {
  testing::WorldFixture world;
  auto& e = world.Spawn(TestEntity::Kind::Monster);
  // Clears whatever spawning marked as changed, which would otherwise travel in the delta together
  // with the gold.
  e.ClearAllDirtyBits(0.0);
  e.setGold(500);
  NetworkWriter w;
  e.OnSerialize(w, false);
  NetworkReader r(w.data());
  // A delta opens with two 64-bit masks, and only the second is set here. Counting the fields of
  // the full state from zero, with the string first, gold is the eleventh and so has bit 10.
  // Inserting a field before it would move that bit.
  EXPECT_EQ(r.ReadULong(), 0u);
  EXPECT_EQ(r.ReadULong(), std::uint64_t{1} << 10);
  EXPECT_EQ(r.ReadLong(), 500);
  EXPECT_EQ(r.remaining(), 0u);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

using testing::NetworkedWorld;

// Starts with a hero, a wolf and a shopkeeper living on the server and already copied to the
// client. The three pointers are the server's objects; net.OnClient turns one into its client
// copy, or null if the client has none.
class EntityOverTheNetwork : public ::testing::Test {
 protected:
  EntityOverTheNetwork() {
    hero = net.ServerHero();
    // Makes the server the current game while the constructor spawns into it.
    Game::Scope s(net.server());
    wolf = &net.SpawnOnServer("Walker", {2.5f, 0.5f});
    npc = &net.SpawnOnServer("Shopkeeper", {4.5f, 0.5f});
    WorldRegistry::of(net.server()).onlineMonsters.emplace_back(*wolf);
  }
  // The checks are here and not in the constructor because a fatal ASSERT cannot be used there.
  // Waiting for both copies lets the tests dereference them without asking again.
  void SetUp() override {
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(net.TickUntil([&] { return net.OnClient(*wolf) && net.OnClient(*npc); }));
  }
  // Runs the function with the server as current game. The scope closes on return, so ticks and
  // client checks that follow happen outside it.
  template <class Fn>
  void OnServer(Fn&& fn) {
    Game::Scope s(net.server());
    fn();
  }

  NetworkedWorld net;
  TestEntity* hero = nullptr;
  TestEntity* wolf = nullptr;
  TestEntity* npc = nullptr;
};

TEST_F(EntityOverTheNetwork, TargetingAnNpcShowsTheIndicatorOnTheLocalPlayer) {
  TestEntity* localHero = net.OnClient(*hero);
  // A new target is a replicated change, and its arrival makes the client place the indicator. The
  // server therefore sends nothing of its own, and sentIndicators is still empty.
  OnServer([&] { hero->setTarget(npc); });
  net.Tick(3);
  EXPECT_EQ(localHero->target(), net.OnClient(*npc));
  EXPECT_EQ(localHero->indicators, (std::vector<Vector2>{{4.5f, 0.5f}}));
  EXPECT_TRUE(hero->sentIndicators.empty());
  // Choosing the same target again changes no field, so nothing would replicate. In this case the
  // server sends the indicator explicitly.
  OnServer([&] { hero->setTarget(npc); });  // the same NPC again: the server points at it
  EXPECT_EQ(hero->sentIndicators, (std::vector<Vector2>{{4.5f, 0.5f}}));
  OnServer([&] { wolf->setTarget(npc); wolf->setTarget(npc); });
  EXPECT_TRUE(wolf->sentIndicators.empty()) << "only a player is pointed";
  OnServer([&] { hero->setTarget(wolf); });
  net.Tick(3);
  EXPECT_EQ(localHero->indicators.size(), 1u) << "a monster target places no indicator";
  OnServer([&] { hero->setTarget(nullptr); });
  net.Tick(3);
  EXPECT_EQ(localHero->target(), nullptr);
}

TEST_F(EntityOverTheNetwork, TargetedOnlyByAnAttentiveLivingMonster) {
  OnServer([&] {
    EXPECT_FALSE(hero->IsTargeted());
    wolf->setTarget(hero);
    EXPECT_TRUE(hero->IsTargeted());
    // Each condition is put back before the next is tried, state first and then visibility, so
    // every false below has exactly one reason.
    wolf->setState("DEAD");
    EXPECT_FALSE(hero->IsTargeted());
    wolf->setState("IDLE");
    wolf->Hide();
    EXPECT_FALSE(hero->IsTargeted());
    wolf->Show();
    wolf->setHealth(0);
    EXPECT_FALSE(hero->IsTargeted());
  });
}

TEST_F(EntityOverTheNetwork, AMonsterWithATargetRecoversAtTheCombatRate) {
  OnServer([&] {
    wolf->setLevel(6);  // manaMax 160, healthMax 190
    wolf->setHealth(100);
    wolf->setMana(0);
    wolf->setTarget(hero);
    // Puts the last combat far in the past, leaving the target as the only sign of combat. The
    // slow rate gives 160 / 30 = 5 mana and no health; out of combat it would be 13 and 12.
    wolf->setLastCombatTime(-100.0);
    ASSERT_FALSE(wolf->InCombatTimer());
    wolf->Recover();
    EXPECT_EQ(wolf->mana(), 160 / 30);
    EXPECT_EQ(wolf->health(), 100);
  });
}

TEST_F(EntityOverTheNetwork, AHiddenTargetIsDroppedByTheServerFrameAndDeathClearsIt) {
  OnServer([&] { hero->setTarget(wolf); npc->setTarget(wolf); });
  net.Tick(3);
  EXPECT_EQ(net.OnClient(*hero)->target(), net.OnClient(*wolf));
  OnServer([&] { wolf->Hide(); });
  net.Tick(3);
  EXPECT_EQ(hero->target(), nullptr);
  OnServer([&] { npc->OnDeath(); });
  EXPECT_EQ(npc->target(), nullptr);
}

TEST_F(EntityOverTheNetwork, DropsAttributedToThePlayerAreHisToPickUp) {
  OnServer([&] {
    auto& registry = WorldRegistry::of(net.server());
    auto& mine = net.server().scene().CreateObject("Gold").AddComponent<testing::TestDrop>();
    // Both drops lie on the hero's own position, so distance cannot explain the result. They
    // differ only in attribution, and 100 above the hero's id stands for another owner.
    mine.attribution = hero->netId();
    auto& theirs = net.server().scene().CreateObject("Gold").AddComponent<testing::TestDrop>();
    theirs.attribution = hero->netId() + 100;
    for (auto* d : {&mine, &theirs}) d->transform().setPosition(hero->transform().position());
    for (auto* d : {&mine, &theirs}) registry.onlineGoldDrop.push_back(DropHandle::Of(*d));
    WorldTile::CheckGoldDropInRange(*hero);
    EXPECT_EQ(hero->picked, (std::vector<WorldDrop*>{&mine}));
  });
}

TEST_F(EntityOverTheNetwork, EffectCallsReachTheObserversAndTheNamedConnection) {
  OnServer([&] {
    wolf->RpcOnDamageReceived(12, DamageType::Crit);
    wolf->RpcDeadObject({2.5f, 0.5f});
    // A targeted call needs a connection to go to, and this takes the first one the server holds.
    // The later call with a null connection does not arrive, so the 7 is missing from the client's
    // list.
    NetworkConnection* connection = NetworkServer::Of(net.server()).connections().begin()->second.get();
    wolf->TargetOnDamageReceived(connection, 5, DamageType::Miss);
    wolf->TargetOnDamageReceived(nullptr, 7, DamageType::Miss);
  });
  net.Tick(3);
  TestEntity* copy = net.OnClient(*wolf);
  using Shown = std::pair<std::int32_t, DamageType>;
  // The broadcast amount is shown as sent, while the targeted 5 appears as -5. The receiving side
  // turns the sign, not the sender.
  EXPECT_EQ(copy->damageShown, (std::vector<Shown>{{12, DamageType::Crit}, {-5, DamageType::Miss}}));
  EXPECT_EQ(copy->deadObjects, (std::vector<Vector2>{{2.5f, 0.5f}}));
}

TEST_F(EntityOverTheNetwork, AnswersTheSkillRulesAsTheirCaster) {
  ScriptableSkill::catalogue().LoadFromText("skills.json", R"([
    {"name": "Haste", "kind": "BuffSkill", "animationName": "Cast", "castSound": "whoosh"}
  ])");
  struct Reset {
    ~Reset() { ScriptableSkill::catalogue().UseFolder({}); }
  } reset;
  OnServer([&] {
    std::vector<std::unique_ptr<WorldTile>> row;
    for (int i = 0; i < 3; ++i) row.push_back(std::make_unique<WorldTile>());
    // Only the middle tile gets neighbours. The search starts from the wolf's tile, so one step
    // from there reaches both the hero and the bear.
    row[1]->myNeighbours = {row[0].get(), row[2].get()};
    auto& bear = net.SpawnOnServer("Walker", {3.5f, 0.5f});
    row[0]->AddEntity(*hero);
    row[1]->AddEntity(*wolf);
    row[2]->AddEntity(bear);
    EXPECT_FALSE(hero->HasAttackableTarget());
    EXPECT_EQ(hero->targetId(), 0u);
    hero->setTarget(wolf);
    EXPECT_TRUE(hero->HasAttackableTarget());
    EXPECT_EQ(hero->targetId(), wolf->netId());
    EXPECT_EQ(hero->targetPosition(), (Vector2{2.5f, 0.5f}));
    EXPECT_EQ(hero->positionOf(bear.netId()), (Vector2{3.5f, 0.5f}));
    // An id that belongs to nobody gives the zero vector and no error, so a caller cannot tell it
    // apart from a real entity at the origin.
    EXPECT_EQ(hero->positionOf(99999), Vector2::zero());
    EXPECT_TRUE(hero->InLineOfSight(bear.netId()));
    EXPECT_FALSE(hero->InLineOfSight(99999));
    EXPECT_EQ(hero->CollectAttackableAroundTarget(1), (std::vector<std::uint32_t>{bear.netId()}))
        << "around the wolf's tile; the hero is the attacker, not a target";
    for (Entity* e : {static_cast<Entity*>(hero), static_cast<Entity*>(wolf), static_cast<Entity*>(&bear)}) {
      // The tiles are owned by the local vector and die with this function, while the entities
      // live on through the ticks below. Without this reset they would keep pointers to destroyed
      // tiles.
      e->currentWorldTile = nullptr;
    }
    const ScriptableSkill* haste = ScriptableSkill::Find("Haste");
    ASSERT_NE(haste, nullptr);
    EXPECT_TRUE(wolf->CastCheckSelf(*haste));
    wolf->CastSkill(*haste);
  });
  net.Tick(3);
  // The animation call carries the template's animationName, but the sound call carries the
  // skill's name and not its castSound.
  EXPECT_EQ(net.OnClient(*wolf)->effects, (std::vector<std::string>{"attack:Cast", "sound:Haste"}));
}

TEST(EntityWorthUpdating, AServerEntityNobodyObservesRestsUnlessForceHidden) {
  NetworkedWorld net;
  TestEntity *far = nullptr, *near = nullptr;
  {
    Game::Scope s(net.server());
    // Interest management has to be in place before the spawns, so that the far walker is not
    // shown to the client first.
    NetworkServer::Of(net.server()).SetInterestManagement(std::make_unique<ProximityGridInterest>(5));
    far = &net.SpawnOnServer("Walker", {100.5f, 0.5f});
    near = &net.SpawnOnServer("Walker", {2.5f, 0.5f});
  }
  net.Tick(20);
  EXPECT_EQ(net.OnClient(*far), nullptr);
  EXPECT_NE(net.OnClient(*near), nullptr);
  // Taken after twenty ticks, so that updates from before the observers settled do not count. Only
  // the difference from here on matters.
  int before = far->serverUpdates;
  net.Tick(5);
  EXPECT_EQ(far->serverUpdates, before) << "no observer: not worth updating";
  EXPECT_GT(near->serverUpdates, 0);
  {
    Game::Scope s(net.server());
    far->Hide();
  }
  net.Tick(5);
  // One update per tick, so five ticks add exactly five.
  EXPECT_EQ(far->serverUpdates, before + 5) << "a force-hidden entity keeps running";
}

TEST_F(EntityOverTheNetwork, TheSpawnEffectAppearsOnClientsOnly) {
  // The entities spawned by the fixture are enough to produce the effect, so no further steps are
  // needed.
  EXPECT_NE(net.client().scene().Find("Puff"), nullptr);
  EXPECT_EQ(net.server().scene().Find("Puff"), nullptr);
}

TEST_F(EntityOverTheNetwork, ReplicatedFieldsArriveAndTheClientUpdatesWithoutWriting) {
  OnServer([&] {
    wolf->setLevel(4);
    wolf->setHealth(80);
    wolf->setGold(33);
    // The state is not set directly: the server's next frame takes it from nextState, and only
    // then is it replicated.
    wolf->nextState = "CASTING";  // what its state machine decides
    wolf->setAdminHide(true);
  });
  net.Tick(3);
  TestEntity* copy = net.OnClient(*wolf);
  EXPECT_EQ(copy->level(), 4);
  EXPECT_EQ(copy->health(), 80);
  // At level 4 the maximum is 160, so 80 is half. The percentage is replicated as a field of its
  // own.
  EXPECT_EQ(copy->healthPct(), 50);
  EXPECT_EQ(copy->gold(), 33);
  EXPECT_EQ(copy->state(), "CASTING");
  EXPECT_TRUE(copy->adminHide());
  EXPECT_GT(copy->clientUpdates, 0);
  EXPECT_EQ(copy->serverUpdates, 0);
  EXPECT_GT(wolf->serverUpdates, 0);
  EXPECT_EQ(wolf->clientUpdates, 0);
}

}  // namespace
}  // namespace tessera
