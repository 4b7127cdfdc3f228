/*
 * Drives a server and a client in one process through taps, then checks what reached the server's
 * player and what the client shows. The client turns a tap into a target, a walk, a spell point or
 * an inspection; the server's RecordingPlayer notes walks, spell points and pick-ups instead of
 * carrying them out. Targets and markers need further ticks to travel between the sides, so the
 * tests call Settle between acting and checking. Direct changes to a creature or player on the
 * server are made inside the server's Game::Scope.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "engine/Input.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/IndicatorEnemy.hpp"
#include "player/IndicatorPoint.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIListPlayer.hpp"
#include "player/UINpcDialogue.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::Creature;
using testing::FakeNpcWindows;
using testing::PlayerWorld;

// A world whose client knows the marker template.
class Control : public ::testing::Test {
 protected:
  Control() {
    // Only the client gets this template, and it must be registered before the lookup by name on
    // the next line can find it.
    world.client().scene().templates().Register({"Indicator", "", [](GameObject& o) { o.AddComponent<IndicatorPoint>(); }});
    client()->indicatorPrefab = world.client().scene().templates().FindByName("Indicator");
  }
  Player* client() { return world.clientPlayer(); }
  testing::RecordingPlayer* server() { return world.serverPlayer(); }
  // Ticks both sides until the client has its own copy of the object with this net id. If that
  // never happens the expectation fails and the result is null, so a caller that dereferences it
  // relies on the spawn having worked.
  template <class T>
  T* Appear(std::uint32_t netId) {
    T* copy = nullptr;
    EXPECT_TRUE(world.TickUntil([&] { return (copy = world.OnClient<T>(netId)) != nullptr; }));
    return copy;
  }
  // Spawns a player that belongs to no connection, so serverPlayer() still finds the connected
  // one. The result is the client's copy, not the server's object; compare the two by net id,
  // never by address.
  Player& SpawnOtherPlayer(Vector2 at, std::string name) {
    Game::Scope scope(world.server());
    GameObject* o = world.server().scene().Instantiate("Player", Vector3(at.x, at.y, 0.0f));
    auto* p = o->GetComponent<Player>();
    p->setHealth(p->healthMax());
    EXPECT_TRUE(NetworkServer::Of(world.server()).Spawn(*o));
    Player* copy = Appear<Player>(p->netId());
    // The name is set on the client's copy alone, which is enough for the list of players, as that
    // is built on the client.
    copy->gameObject().setName(std::move(name));
    return *copy;
  }
  // Six frames of 0.05 s make 0.3 s. The server runs first in each tick, so what the client sends
  // in one tick is handled by the server in a later one, and the answer has to come back after
  // that.
  void Settle() { world.Tick(6); }

  PlayerWorld world;
};

// Covers the three outcomes of tapping monsters in turn: nothing to rat, rat to bat, and bat to
// nothing when the held target is tapped again.
TEST_F(Control, TappingTheTargetAgainDropsItAndAnotherMonsterSwitches) {
  Creature& rat = world.SpawnCreature(true, {2.5f, 0.5f}, "Rat");
  Creature& bat = world.SpawnCreature(true, {4.5f, 0.5f}, "Bat");
  // The bat was spawned last, so the test waits for its copy before tapping.
  Appear<Creature>(bat.netId());
  world.Tap({2.5f, 0.5f});
  Settle();
  EXPECT_EQ(server()->target(), &rat);
  world.Tap({4.5f, 0.5f});
  Settle();
  EXPECT_EQ(server()->target(), &bat);
  world.Tap({4.5f, 0.5f});
  Settle();
  EXPECT_EQ(server()->target(), nullptr);
  EXPECT_EQ(client()->target(), nullptr);
  EXPECT_TRUE(server()->destinations.empty()) << "taps on living things never walk";
}

// Two monsters side by side overlap a little: a tap targets the one whose middle it is nearer,
// whichever was spawned first.
TEST_F(Control, ATapBetweenTwoMonstersTargetsTheNearerOne) {
  Creature& rat = world.SpawnCreature(true, {2.5f, 0.5f}, "Rat");
  Creature& bat = world.SpawnCreature(true, {3.2f, 0.5f}, "Bat");
  Appear<Creature>(bat.netId());
  Settle();
  // The middles lie at 2.5 and 3.2, so the border is at 2.85. A tap at 2.8 is 0.3 from the rat and
  // 0.4 from the bat; a tap at 3.0 is 0.5 from the rat and 0.2 from the bat.
  const std::pair<float, Creature*> cases[] = {{2.8f, &rat}, {3.0f, &bat}};
  for (const auto& [x, want] : cases) {
    world.Tap({x, 0.5f});
    Settle();
    EXPECT_EQ(server()->target(), want) << x;
  }
}

// On a slow link the ring shows a while after the tap; a second tap in that while must not undo
// the first (the command toggles). Once the answer is in, taps toggle as before.
TEST_F(Control, ASecondTapBeforeTheAnswerKeepsTheTargetAsked) {
  Creature& rat = world.SpawnCreature(true, {2.5f, 0.5f}, "Rat");
  Appear<Creature>(rat.netId());
  Input& input = Input::of(world.client());
  // Runs a frame of the client alone. PlayerWorld::Tap would not do here, because its tick runs
  // the server too and could deliver the answer between the two taps.
  auto clientFrame = [&] {
    Game::Scope scope(world.client());
    world.client().Frame(1.0 / 60.0);
  };
  // If both taps sent the toggling command, the first would take the rat and the second would drop
  // it, leaving no target after Settle.
  for (int tap = 0; tap < 2; ++tap) {  // the server hears nothing in between
    input.SetPointerPosition({2.5f, 0.5f});
    input.PressPointer(0);
    clientFrame();
    input.ReleasePointer(0);
    clientFrame();
  }
  Settle();
  EXPECT_EQ(server()->target(), &rat);
  world.Tap({2.5f, 0.5f});
  Settle();
  EXPECT_EQ(server()->target(), nullptr) << "a tap on the target held drops it";
  world.Tap({2.5f, 0.5f});
  Settle();
  EXPECT_EQ(server()->target(), &rat) << "and the next one takes it again at once";
}

TEST_F(Control, AnNpcTargetAlwaysSwitchesAndTheSameNpcGetsTheMarker) {
  Creature& npc = world.SpawnCreature(false, {6.5f, 6.5f}, "Smith");
  Creature* npcCopy = Appear<Creature>(npc.netId());
  world.Tap({6.5f, 6.5f});
  Settle();
  ASSERT_EQ(server()->target(), &npc);
  {
    // The first tap may already have left a marker. Removing it proves that the one found at the
    // end came from the second tap.
    Game::Scope scope(world.client());
    client()->DeleteIndicator();
  }
  Settle();
  world.Tap({6.5f, 6.5f});
  Settle();
  EXPECT_EQ(server()->target(), &npc) << "an NPC is never untargeted by a tap";
  ASSERT_EQ(client()->target(), npcCopy);
  ASSERT_NE(client()->indicator.get(), nullptr) << "the server asked for the marker";
  EXPECT_EQ(client()->indicator->transform().position(), (Vector3{6.5f, 6.5f, 0}));
}

// The recorded destinations add up over the test, so a size of exactly one at the end also shows
// that neither of the first two taps was sent late.
TEST_F(Control, GroundTapsWalkAndOnlyOneFingerOffTheInterfaceCounts) {
  world.Tap({3.2f, 7.9f}, 2);
  Settle();
  EXPECT_TRUE(server()->destinations.empty()) << "two fingers";
  // This test claims every pointer for the interface; the empty function set further down takes
  // the claim away again.
  Input::of(world.client()).SetOverInterfaceTest([](std::int32_t) { return true; });
  world.Tap({3.2f, 7.9f});
  Settle();
  EXPECT_TRUE(server()->destinations.empty()) << "over a window";
  Input::of(world.client()).SetOverInterfaceTest({});
  world.Tap({3.2f, 7.9f}, 1);
  Settle();
  ASSERT_EQ(server()->destinations.size(), 1u);
  EXPECT_EQ(server()->destinations[0], (Vector2{3.2f, 7.9f}));
}

TEST_F(Control, ASpellPointTapSendsThePointInsteadOfWalking) {
  // The flag makes the next tap choose a point for a spell. That tap uses it up, so it must read
  // false afterwards and no walk may be recorded.
  PlayerRegistry::of(world.client()).spellSelect = true;
  world.Tap({5.0f, 1.0f});
  Settle();
  EXPECT_FALSE(PlayerRegistry::of(world.client()).spellSelect);
  ASSERT_EQ(server()->posSelects.size(), 1u);
  EXPECT_EQ(server()->posSelects[0], (Vector2{5.0f, 1.0f}));
  EXPECT_TRUE(server()->destinations.empty());
}

// Inspecting is decided on the client, so the one tick inside Tap is enough and no Settle follows.
TEST_F(Control, PeacefulTapsOnPlayersInspectOneOrListSeveral) {
  UIListPlayer list;
  PlayerRegistry& reg = PlayerRegistry::of(world.client());
  reg.listPlayer = &list;
  Player& alice = SpawnOtherPlayer({8.5f, 8.5f}, "Alice");
  world.Tap({8.5f, 8.5f});
  EXPECT_EQ(reg.inspectedPlayer.get(), &alice);
  EXPECT_FALSE(list.visible());

  // Bob stands on the same point as Alice, so one tap now hits two players and the list has to
  // open instead of an inspection.
  Player& bob = SpawnOtherPlayer({8.5f, 8.5f}, "Bob");
  // Alice is still set from the first tap; without the reset the null check below would fail for
  // the wrong reason.
  reg.inspectedPlayer.reset();
  world.Tap({8.5f, 8.5f});
  EXPECT_EQ(reg.inspectedPlayer.get(), nullptr);
  ASSERT_TRUE(list.visible());
  EXPECT_EQ(list.rowNames(), (std::vector<std::string>{"Alice", "Bob"}));
  // Rows count from zero, so 1 is Bob. Choosing closes the list, and row 5 is refused.
  EXPECT_TRUE(list.Choose(1));
  EXPECT_FALSE(list.visible());
  EXPECT_EQ(reg.inspectedPlayer.get(), &bob);
  EXPECT_FALSE(list.Choose(5));

  // The fixture puts the local player at (0.5, 0.5).
  world.Tap({0.5f, 0.5f});
  EXPECT_EQ(reg.inspectedPlayer.get(), client()) << "tapping oneself inspects oneself";
}

TEST_F(Control, WithAPvpModeATapOnAPlayerTargetsIt) {
  Player& alice = SpawnOtherPlayer({8.5f, 8.5f}, "Alice");
  {
    Game::Scope scope(world.server());
    server()->syncToOwner()->pvpState.set(1);
  }
  // The client decides what a tap on a player means, so the mode must have arrived there before
  // the tap.
  ASSERT_TRUE(world.TickUntil([&] { return client()->pvpState() == 1; }));
  world.Tap({8.5f, 8.5f});
  Settle();
  ASSERT_NE(server()->target(), nullptr);
  // Alice is the client's copy while the target is the server's object, so only their net ids can
  // match.
  EXPECT_EQ(server()->target()->netId(), alice.netId());
}

TEST_F(Control, AWarriorChasingAMonsterGetsNoWalkMarker) {
  Creature& rat = world.SpawnCreature(true, {2.5f, 0.5f}, "Rat");
  Appear<Creature>(rat.netId());
  // Sets the destination on the movement manager itself, because RecordingPlayer only writes down
  // the walk command and would never start a walk.
  auto walkTo = [&](Vector2 p) {
    Game::Scope scope(world.server());
    server()->movementManager->setActualDestination(p);
  };
  {
    Game::Scope scope(world.server());
    server()->setTarget(&rat);
  }
  Settle();
  walkTo({2.5f, 2.5f});
  Settle();
  EXPECT_EQ(client()->indicator.get(), nullptr) << "Warrior with a monster target";
  {
    Game::Scope scope(world.server());
    // Class 0, the default, is the Warrior and 1 is the Hunter. The rat stays targeted, so the
    // class is what brings the marker back.
    server()->currentClass.set(1);
  }
  Settle();
  walkTo({3.5f, 2.5f});
  Settle();
  ASSERT_NE(client()->indicator.get(), nullptr) << "a Hunter sees where it walks";
  EXPECT_EQ(client()->indicator->transform().position(), (Vector3{3.5f, 2.5f, 0}));
}

// A ground item lying on the client.
class LooseDrop : public Component, public WorldDrop {
 public:
  // Zero reserves the item for nobody; the net id of another player makes the client refuse it.
  std::uint32_t owner = 0;
  std::uint32_t playerAttributionId() const override { return owner; }
  Vector2 dropPosition() const override { return transform().position().xy(); }
};

TEST_F(Control, ThePickUpButtonSendsAtMostOneRequestEveryHalfSecond) {
  Game::Scope scope(world.client());
  GameObject& o = world.client().scene().CreateObject("Sword");
  o.transform().setPosition(Vector3(1.5f, 0.5f, 0));
  auto& drop = o.AddComponent<LooseDrop>();
  EXPECT_TRUE(client()->SetTargetItem(&drop));
  EXPECT_FALSE(client()->SetTargetItem(&drop)) << "within 0.5 s";
  // Four frames of 0.1 s make 0.4 s, still inside the half second. Two more make 0.6 s, and the
  // request passes although the last refusal was only 0.2 s ago: a refused request does not
  // restart the wait.
  world.Tick(4, 0.1);
  EXPECT_FALSE(client()->SetTargetItem(&drop));
  world.Tick(2, 0.1);
  EXPECT_TRUE(client()->SetTargetItem(&drop));
  world.Tick(4);
  // Of the four requests so far two were accepted, and only those reached the server.
  EXPECT_EQ(server()->pickups.size(), 2u);

  // Twenty frames of 0.05 s let the half second run out, so the refusals below come from the
  // owner, the distance and the null item, not from the wait.
  world.Tick(20);
  drop.owner = client()->netId() + 100;
  EXPECT_FALSE(client()->SetTargetItem(&drop)) << "reserved for another player";
  drop.owner = 0;
  o.transform().setPosition(Vector3(9.5f, 0.5f, 0));
  EXPECT_FALSE(client()->SetTargetItem(&drop)) << "too far";
  EXPECT_FALSE(client()->SetTargetItem(nullptr));
}

// The wait is shared by the player copies on a client: a request made through one of them blocks
// the others as well.
TEST_F(Control, ThePickUpGuardHoldsWhicheverPlayerCopyIsAsked) {
  Player& other = SpawnOtherPlayer({4.5f, 0.5f}, "Other");
  Game::Scope scope(world.client());
  GameObject& o = world.client().scene().CreateObject("Sword");
  o.transform().setPosition(Vector3(1.5f, 0.5f, 0));
  auto& drop = o.AddComponent<LooseDrop>();
  EXPECT_TRUE(other.SetTargetItem(&drop));
  EXPECT_FALSE(other.SetTargetItem(&drop)) << "within 0.5 s, asked of another player's copy";
  EXPECT_FALSE(client()->SetTargetItem(&drop)) << "within 0.5 s";
}

TEST_F(Control, TheEnemyMarkerFollowsAnAttackableTargetAndGoesWithIt) {
  world.client().scene().templates().Register({"Enemy", "", [](GameObject& o) { o.AddComponent<IndicatorEnemy>(); }});
  client()->indicatorEnemyPrefab = world.client().scene().templates().FindByName("Enemy");
  Creature& rat = world.SpawnCreature(true, {2.5f, 0.5f}, "Rat");
  Appear<Creature>(rat.netId());
  {
    Game::Scope scope(world.server());
    server()->setTarget(&rat);
  }
  Settle();
  ASSERT_NE(client()->indicatorEnemy.get(), nullptr);
  EXPECT_EQ(client()->indicatorEnemy->transform().position(), (Vector3{2.5f, 0.5f, 0}));
  {
    Game::Scope scope(world.server());
    // The target is not cleared here; its death alone has to remove the marker.
    rat.setHealth(0);
  }
  Settle();
  EXPECT_EQ(client()->indicatorEnemy.get(), nullptr);
}

TEST_F(Control, OnlyTheStatesWithoutControlAreQuietAndUnknownOnesAreLogged) {
  for (const char* state : {"CASTING", "STUNNED", "TRADING", "DEAD"}) {
    {
      Game::Scope scope(world.server());
      server()->setState(state);
    }
    Settle();
    EXPECT_FALSE(world.client().log().contains("invalid state:")) << state;
  }
  {
    Game::Scope scope(world.server());
    // The unknown state comes last, because its log line would also match the shorter text
    // searched for in the loop.
    server()->setState("FLYING");
  }
  Settle();
  EXPECT_TRUE(world.client().log().contains("invalid state:FLYING"));
}

TEST_F(Control, ReachingATargetedNpcOpensItsWindowAndATeleporterMovesAnIdlePlayer) {
  Creature& npc = world.SpawnCreature(false, {1.5f, 0.5f}, "Banker");
  Creature* npcCopy = Appear<Creature>(npc.netId());
  NpcServices banker;
  banker.bank = true;
  FakeNpcWindows windows;
  UINpcDialogue dialogue;
  dialogue.windows = &windows;
  PlayerRegistry& reg = PlayerRegistry::of(world.client());
  reg.npcDialogue = &dialogue;
  // The client's registry is asked about the client's copy, while the server's registry further
  // down is asked about the server's own object, so each lambda compares with a different address.
  reg.npcServicesOf = [&](const Entity& e) { return &e == npcCopy ? &banker : nullptr; };
  world.Tap({1.5f, 0.5f});
  Settle();
  ASSERT_EQ(windows.opened, (std::vector<std::string>{"bank"})) << "one tile away: the marker opens the NPC";
  EXPECT_EQ(client()->indicator.get(), nullptr);

  NpcServices teleporter;
  teleporter.teleportTo = NpcDestination{"Harbour", {40.5f, 2.5f}};
  PlayerRegistry::of(world.server()).npcServicesOf = [&](const Entity& e) { return &e == &npc ? &teleporter : nullptr; };
  // This scope lasts to the end of the test, as everything that follows calls the server's player
  // directly with no more ticks.
  Game::Scope scope(world.server());
  ASSERT_EQ(server()->target(), &npc);
  server()->setState("CASTING");
  server()->HandleCmdNpcTeleport();
  EXPECT_EQ(server()->position2D(), (Vector2{0.5f, 0.5f})) << "only while idle";
  server()->setState("IDLE");
  server()->HandleCmdNpcTeleport();
  EXPECT_EQ(server()->position2D(), (Vector2{40.5f, 2.5f}));
  // The teleporter is left behind by the move, so it must not stay targeted.
  EXPECT_EQ(server()->target(), nullptr);
}

// The cells around the NPC are where the server's walk to it stops, diagonals included.
TEST_F(Control, AnNpcOpensFromAnyOfTheEightCellsAroundItAndNotFromFarther) {
  FakeNpcWindows windows;
  UINpcDialogue dialogue;
  dialogue.windows = &windows;
  PlayerRegistry& reg = PlayerRegistry::of(world.client());
  reg.npcDialogue = &dialogue;
  NpcServices banker;
  banker.bank = true;
  reg.npcServicesOf = [&](const Entity& e) { return e.isNpc() ? &banker : nullptr; };
  struct Case {
    Vector2 at;
    bool opens;
  };
  // Seen from the player at (0.5, 0.5) the NPCs stand one cell off on both axes, one cell off the
  // other way, and two cells to the right.
  for (const Case& c : {Case{{1.5f, 1.5f}, true}, Case{{-0.5f, -0.5f}, true}, Case{{2.5f, 0.5f}, false}}) {
    Creature& npc = world.SpawnCreature(false, c.at, "Banker");
    ASSERT_NE(Appear<Creature>(npc.netId()), nullptr);
    // The opened windows add up over the cases, so each case is measured against the count before
    // its tap.
    const std::size_t before = windows.opened.size();
    world.Tap(c.at);
    Settle();
    EXPECT_EQ(windows.opened.size(), before + (c.opens ? 1 : 0)) << c.at.x << "," << c.at.y;
  }
}

TEST_F(Control, TheServerCanPlaceTheTapMarkerOnACellCentre) {
  {
    Game::Scope scope(world.server());
    server()->TargetSetIndicatorViaPosition({3.2f, 4.9f});
  }
  Settle();
  ASSERT_NE(client()->indicator.get(), nullptr);
  // Each coordinate moves to the middle of its cell: 3.2 becomes 3.5 and 4.9 becomes 4.5.
  EXPECT_EQ(client()->indicator->transform().position(), (Vector3{3.5f, 4.5f, 0}));
  world.Tick(2);
  EXPECT_NE(client()->indicator.get(), nullptr) << "stays until the player stands on it";
}

}  // namespace
}  // namespace tessera
