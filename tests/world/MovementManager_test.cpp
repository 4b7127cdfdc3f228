/*
 * Exercises cell-by-cell walking at three depths, along with small components that sort, follow or
 * copy positions. MovementTest drives one client walker by hand: next() passes a cell to the
 * change hook and ClientStep() spends speed times time along the leg. ReplicatedWalk serializes
 * server state straight into a client copy, and the NetworkedWorld tests send a similar walk
 * through a running server and client. A zero vector means no position in these tests, which is
 * why the cells used lie at halves.
 */
#include "world/MovementManager.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "NetworkedWorld.hpp"
#include "WorldFixture.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/CopyPosition.hpp"
#include "world/FollowEntity.hpp"
#include "world/GridManager.hpp"
#include "world/SortByDepth.hpp"
#include "world/SpawnOnMove.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::TestEntity;

// A client-side walker: an entity with its movement component, standing on a cell centre.
class MovementTest : public ::testing::Test {
 protected:
  // Entity and movement component refer to each other, so both links are set here. The tests built
  // on this fixture then call ClientStep themselves instead of running frames, which gives them
  // exact control over time.
  MovementTest() : world(false) {
    walker = &world.Spawn(TestEntity::Kind::Monster, {0.5f, 0.5f}, "walker");
    move = &walker->gameObject().AddComponent<MovementManager>();
    move->entity = Ref<Entity>(walker);
    walker->movementManager = Ref<MovementManager>(move);
  }
  Vector2 at() const { return walker->position2D(); }
  // Calls the change hook as if a new value had arrived, without writing the synced field itself.
  // Tests therefore look at the client-side fields and the walker's position, not at
  // nextPosition().
  void next(Vector2 p) { move->OnNextPositionhanged(move->nextPosition(), p); }

  testing::WorldFixture world;
  TestEntity* walker = nullptr;
  MovementManager* move = nullptr;
};

void expectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// At speed 2.5, half a second is worth 1.25 units. The first leg takes 1.0 from 0.5 to 1.5, and
// the 0.25 left over goes into the second leg, giving x = 1.75. Dropping the remainder would leave
// the walker at 1.5 and make it stutter at each cell.
TEST_F(MovementTest, TheBudgetCarriesIntoTheNextLeg) {
  walker->setSpeed(2.5f);
  next({1.5f, 0.5f});
  move->ClientStep(0.0f);  // takes up the leg
  next({2.5f, 0.5f});
  move->ClientStep(0.5f);
  expectNear(at(), {1.75f, 0.5f});
  EXPECT_TRUE(move->IsMoving());
  EXPECT_FALSE(move->onCase);
  EXPECT_EQ(move->direction, Vector2::right());
  // Only 0.75 of the second leg remains, less than the budget of 1.25, so the walker stops exactly
  // on the cell.
  move->ClientStep(0.5f);
  expectNear(at(), {2.5f, 0.5f});
  EXPECT_TRUE(move->onCase);
  // Arrival and standing are a step apart: the previous step ended on the cell, and this one finds
  // nothing left to walk.
  move->ClientStep(0.5f);
  EXPECT_FALSE(move->IsMoving()) << "arrived: standing again";
  expectNear(at(), {2.5f, 0.5f});
}

TEST_F(MovementTest, WalksAPathOfCellsAtConstantSpeedWithoutSnapping) {
  walker->setSpeed(4.0f);
  const Vector2 path[] = {{0.5f, 1.5f}, {0.5f, 2.5f}, {1.5f, 2.5f}, {1.5f, 1.5f}};
  const Vector2 facing[] = {Vector2::up(), Vector2::up(), Vector2::right(), Vector2::down()};
  Vector2 last = at();
  for (int step = 0; step < 4; ++step) {
    next(path[step]);
    // A frame covers 4 × 0.05 = 0.2 units, so five frames make one cell. The distance check below
    // allows just that much, and a snap of a whole cell would fail it.
    for (int frame = 0; frame < 5; ++frame) {  // 0.25 s per cell in 0.05 s frames
      move->ClientStep(0.05f);
      EXPECT_LE(Vector2::Distance(last, at()), 0.2f + 1e-4f) << "step " << step;
      last = at();
      // Facing is compared only during a walk, because a standing walker has no leg to face along.
      if (move->IsMoving()) {
        EXPECT_EQ(move->direction, facing[step]) << "step " << step;
      }
    }
  }
  expectNear(at(), {1.5f, 1.5f});
}

TEST_F(MovementTest, SnapsWhenMoreThan1Point1Away) {
  // 3 units away, beyond the limit of 1.1, so the walker is placed there without a walk.
  next({3.5f, 0.5f});
  move->ClientStep(0.1f);
  EXPECT_EQ(at(), (Vector2{3.5f, 0.5f}));
  EXPECT_FALSE(move->IsMoving());
  // Mid-leg, a leg end that jumped far away is snapped to as well.
  next({4.5f, 0.5f});
  move->ClientStep(0.1f);
  // The leg from 3.5 to 4.5 was short enough to walk and is under way. Moving its end to 9.5 puts
  // it beyond the limit, so the distance must be checked again during a leg and not just at its
  // start.
  move->actualDestinationClient = {9.5f, 0.5f};
  move->ClientStep(0.1f);
  EXPECT_EQ(at(), (Vector2{9.5f, 0.5f}));
}

TEST_F(MovementTest, ASnapToTheLegsEndFinishesTheLegAndKeepsTheFacing) {
  walker->setSpeed(2.0f);
  next({1.5f, 0.5f});
  move->ClientStep(0.25f);  // half way, facing right
  ASSERT_EQ(move->direction, Vector2::right());
  // Two changes at once: the current leg's end jumps 4 units further on, and a new cell waits one
  // unit above that end. The snap must use up the first without losing the second.
  move->actualDestinationClient = {5.5f, 0.5f};  // the leg's end jumped away
  next({5.5f, 1.5f});
  move->ClientStep(0.25f);
  EXPECT_EQ(at(), (Vector2{5.5f, 0.5f}));
  // After a snap the walker stands on its target, so the difference between them is zero and gives
  // no direction to face.
  EXPECT_EQ(move->direction, Vector2::right()) << "the facing is kept, never zero";
  EXPECT_TRUE(move->onCase);
  // 0.25 s at speed 2 gives half a unit, from y = 0.5 to 1.0.
  move->ClientStep(0.25f);  // the pending cell above is taken up as a walk
  expectNear(at(), {5.5f, 1.0f});
  EXPECT_EQ(move->direction, Vector2::up());
}

TEST_F(MovementTest, ANonFinitePositionFromTheWireIsNone) {
  // One bad component is enough to reject the position; the valid 1.5 is not used on its own.
  next({std::numeric_limits<float>::quiet_NaN(), 1.5f});
  move->ClientStep(0.5f);
  EXPECT_EQ(at(), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(move->nextPositionClient, Vector2::zero());
  // The destination hook has the same rule, with infinity in place of NaN.
  move->OnDestinationChanged({}, {std::numeric_limits<float>::infinity(), 0.0f});
  EXPECT_EQ(move->actualDestination(), Vector2::zero());
  EXPECT_TRUE(world.game().log().contains("nextPosition of walker is not a finite position; taken as none"));
}

// Zero marks the absence of a position, so a walk to the exact origin cannot be asked for. Without
// this rule the walker would leave its cell whenever the field is cleared.
TEST_F(MovementTest, AZeroNextPositionIsNone) {
  next({0.0f, 0.0f});
  move->ClientStep(1.0f);
  EXPECT_EQ(at(), (Vector2{0.5f, 0.5f}));
  EXPECT_FALSE(move->IsMoving());
}

TEST_F(MovementTest, WrapStandsAtTheNewPlaceWithNothingPending) {
  next({1.5f, 0.5f});
  move->ClientStep(0.1f);
  // Leaves one leg under way and another cell waiting, so the warp has both to discard.
  next({2.5f, 0.5f});
  ASSERT_TRUE(move->IsMoving());
  move->RpcWrap({20.5f, 7.5f});
  EXPECT_EQ(walker->transform().position(), (Vector3{20.5f, 7.5f, 0.0f}));
  // A further step shows that nothing was left over: a surviving leg or queued cell would pull the
  // walker back from (20.5, 7.5).
  move->ClientStep(0.5f);
  EXPECT_EQ(at(), (Vector2{20.5f, 7.5f}));
  EXPECT_FALSE(move->IsMoving());
  EXPECT_TRUE(move->nextPositionQueue.empty());
  EXPECT_EQ(move->nextPositionClient, Vector2::zero());
}

TEST_F(MovementTest, FootprintsOnAxisLegsOnly) {
  int spawned = 0;
  // The template's builder only counts, which makes `spawned` the number of footprints made.
  ObjectTemplate print{"print", "", [&](GameObject&) { ++spawned; }};
  auto& feet = world.game().scene().CreateObject("feet", &walker->transform());
  auto& spawner = feet.AddComponent<SpawnOnMove>();
  // The four directions share one template, so the count shows whether a print was made but not
  // which way it points.
  spawner.down = spawner.left = spawner.right = spawner.up = &print;
  // Half a second at speed 10 is worth 5 units, more than either leg needs, so one step finishes
  // each.
  walker->setSpeed(10.0f);
  next({1.5f, 0.5f});
  move->ClientStep(0.5f);
  EXPECT_EQ(spawned, 1);
  next({2.5f, 1.5f});  // a diagonal: walked straight, no footprint
  move->ClientStep(0.5f);
  EXPECT_EQ(at(), (Vector2{2.5f, 1.5f}));
  EXPECT_EQ(spawned, 1);
}

TEST_F(MovementTest, ResetDestinationClearsEverything) {
  // Gives the fields distinct non-zero values first, so that a field the reset forgets shows up in
  // the checks.
  move->setNextPosition({4, 4});
  move->nextDestination = {5, 5};
  move->distanceToStop = 2;
  move->nextPositionQueue.push_back({1, 1});
  move->actualDestinationClient = {2, 2};
  move->ResetDestination();
  EXPECT_EQ(move->nextPosition(), Vector2::zero());
  EXPECT_EQ(move->nextDestination, Vector2::zero());
  EXPECT_EQ(move->actualDestinationClient, Vector2::zero());
  EXPECT_EQ(move->distanceToStop, 0);
  EXPECT_TRUE(move->nextPositionQueue.empty());
  move->setNextPosition({3, 3});
  // The cell being walked to becomes the destination, so the walk ends at (3, 3) and not at some
  // farther goal.
  move->FinishAndResetMovement();
  EXPECT_EQ(move->actualDestination(), (Vector2{3, 3}));
  move->ResetMovement();
  EXPECT_EQ(move->nextPosition(), Vector2::zero());
}

// The order is -(y + offset) × precision, rounded, so objects lower on the screen are drawn in
// front. The second row lands on 12.5 and goes to the even 12, where rounding away from zero would
// give 13. The third is -(-2 + 0.5) × 10 = 15.
TEST(SortByDepth, NearestWithHalvesToEven) {
  EXPECT_EQ(SortByDepth::SortingOrderFor(1.234f, 0.0f, 100.0f), -123);
  EXPECT_EQ(SortByDepth::SortingOrderFor(0.125f, 0.0f, 100.0f), -12);
  EXPECT_EQ(SortByDepth::SortingOrderFor(-2.0f, 0.5f, 10.0f), 15);
  testing::WorldFixture world;
  auto& o = world.game().scene().CreateObject("tree");
  o.transform().setPosition(Vector2{3.0f, 1.234f});
  auto& sort = o.AddComponent<SortByDepth>();
  sort.renderer = Ref<SpriteRenderer>(o.AddComponent<SpriteRenderer>());
  // The component's own defaults must give the same -123 as the first row for y = 1.234.
  world.game().Frame(0.1);
  EXPECT_EQ(sort.renderer->sortingOrder, -123);
}

TEST(FollowAndCopy, FollowTheLivingAndCopyFlaggedAxes) {
  testing::WorldFixture world;
  auto& host = world.Spawn(TestEntity::Kind::Monster, {3, 4});
  auto& marker = world.game().scene().CreateObject("marker");
  marker.AddComponent<FollowEntity>().entity = Ref<Entity>(host);
  auto& copier = world.game().scene().CreateObject("copier");
  copier.transform().setPosition(Vector3{9, 9, 9});
  auto& copy = copier.AddComponent<CopyPosition>();
  // Only x is flagged, so the copier takes 3 from the host and keeps its own 9 for y and z.
  copy.x = true;
  copy.target = Ref<GameObject>(host.gameObject());
  world.game().Frame(0.1);
  EXPECT_EQ(marker.transform().position(), (Vector3{3, 4, 0}));
  EXPECT_EQ(copier.transform().position(), (Vector3{3, 9, 9}));
  // Taken before the host dies, because the plain `marker` reference must not be used once the
  // object is destroyed.
  Ref<GameObject> markerRef(marker);
  host.setHealth(0);
  world.game().Frame(0.1);
  EXPECT_FALSE(markerRef) << "a follower goes when its entity dies";
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

// A server entity walking cell by cell, its change states handed to a client copy every frame
// (what the networking library does each send stage), the client drawing at 20 frames a second.
class ReplicatedWalk {
 public:
  // The client's scope is opened inside the server's, so each entity is created with its own game
  // current. Both scopes end with the constructor, and later calls open what they need.
  ReplicatedWalk() : server(true, "server"), client(false, "client") {
    Game::Scope s(server.game());
    serverEntity = &server.Spawn(TestEntity::Kind::Monster, {0.5f, 0.5f});
    serverMove = &serverEntity->gameObject().AddComponent<MovementManager>();
    Game::Scope c(client.game());
    clientEntity = &client.Spawn(TestEntity::Kind::Monster, {0.5f, 0.5f});
    clientMove = &clientEntity->gameObject().AddComponent<MovementManager>();
    clientMove->entity = Ref<Entity>(clientEntity);
  }

  // Full state for the first appearance, change states after.
  void Transfer(bool initial) {
    // The entity goes before its movement component, so speed and other entity state are in place
    // when the movement hooks run.
    for (auto [from, to] : {std::pair<NetworkBehaviour*, NetworkBehaviour*>{serverEntity, clientEntity},
                            std::pair<NetworkBehaviour*, NetworkBehaviour*>{serverMove, clientMove}}) {
      // Unchanged components send nothing, except in the first transfer, which carries the full
      // state.
      if (!initial && !from->IsDirty()) continue;
      NetworkWriter w;
      from->OnSerialize(w, initial);
      // Without clearing, the same change would be sent again at the next transfer.
      from->ClearAllDirtyBits(0.0);
      // Applying the state runs change hooks, which have to see the client's game as current.
      Game::Scope scope(client.game());
      NetworkReader r(w.data());
      to->OnDeserialize(r, initial);
      // Bytes left over would mean that writer and reader disagree about the layout.
      ASSERT_EQ(r.remaining(), 0u);
    }
  }
  void ClientFrame(double dt) {
    Game::Scope scope(client.game());
    client.game().Frame(dt);
  }

  testing::WorldFixture server;
  testing::WorldFixture client;
  TestEntity* serverEntity = nullptr;
  MovementManager* serverMove = nullptr;
  TestEntity* clientEntity = nullptr;
  MovementManager* clientMove = nullptr;
};

TEST(MovementReplication, TheClientCopyFollowsAServerPathSmoothlyWithTheRightFacing) {
  ReplicatedWalk walk;
  walk.serverEntity->setSpeed(4.0f);  // a cell every 0.25 s
  walk.Transfer(true);
  EXPECT_EQ(walk.clientEntity->speed(), 4.0f);

  const Vector2 path[] = {{1.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {2.5f, 2.5f}, {1.5f, 2.5f}};
  const Vector2 facing[] = {Vector2::right(), Vector2::right(), Vector2::up(), Vector2::up(), Vector2::left()};
  // The final goal is set once at the start, while the next cell changes at each step, as the two
  // travel as separate fields.
  walk.serverMove->setActualDestination(path[4]);
  const double frame = 0.05;
  Vector2 last = walk.clientEntity->position2D();
  int movingFrames = 0;
  for (int step = 0; step < 5; ++step) {
    walk.serverMove->setNextPosition(path[step]);
    for (int f = 0; f < 5; ++f) {
      // Transferring before the client's frame lets a new cell be used in that same frame, so the
      // copy does not pause between cells.
      walk.Transfer(false);
      walk.ClientFrame(frame);
      Vector2 now = walk.clientEntity->position2D();
      EXPECT_LE(Vector2::Distance(last, now), 4.0f * frame + 1e-4f) << "a jump at step " << step << " frame " << f;
      if (walk.clientMove->IsMoving()) {
        ++movingFrames;
        Vector2 d = walk.clientMove->direction;
        bool legOfThisStep = d == facing[step];
        // The copy may still be finishing the last cell when the next one arrives, so the previous
        // facing is accepted too.
        bool legOfPreviousStep = step > 0 && d == facing[step - 1];
        EXPECT_TRUE(legOfThisStep || legOfPreviousStep) << "step " << step << " frame " << f;
      }
      last = now;
    }
  }
  // No more state is transferred here. The copy has 0.5 s, enough for two cells at this speed, to
  // finish with what it already received.
  for (int f = 0; f < 10; ++f) walk.ClientFrame(frame);
  Vector2 end = walk.clientEntity->position2D();
  EXPECT_NEAR(end.x, 1.5f, 1e-4f);
  EXPECT_NEAR(end.y, 2.5f, 1e-4f);
  EXPECT_EQ(walk.clientMove->direction, Vector2::left());
  EXPECT_FALSE(walk.clientMove->IsMoving());
  // Five cells of five frames make 25; one frame without movement is tolerated.
  EXPECT_GE(movingFrames, 24);
  EXPECT_EQ(walk.clientMove->actualDestination(), path[4]);
}

TEST(MovementReplication, ChangeStatesCarryOneMaskAndTheChangedPositionsOnly) {
  ReplicatedWalk walk;
  // The full transfer clears the change marks, so the destination set next is the only thing left
  // to send.
  walk.Transfer(true);
  walk.serverMove->setActualDestination({7.5f, 0.5f});
  NetworkWriter w;
  walk.serverMove->OnSerialize(w, false);
  NetworkReader r(w.data());
  // A change state starts with two masks, one for collections and one for plain fields, followed
  // by the values of the marked fields. Here that is one position of two floats, and the final
  // check proves nothing else was added.
  EXPECT_EQ(r.ReadULong(), 0u) << "no collections";
  EXPECT_EQ(r.ReadULong(), 0b10u) << "bit 1: actualDestination";
  EXPECT_EQ(r.ReadFloat(), 7.5f);
  EXPECT_EQ(r.ReadFloat(), 0.5f);
  EXPECT_EQ(r.remaining(), 0u);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

using testing::NetworkedWorld;

// The core check: a monster walks a path of cells on the server; the client's copy follows at
// its speed, facing where it goes, without a jump.
TEST(MovementOverTheNetwork, AServerWalkIsFollowedSmoothlyWithTheRightFacing) {
  NetworkedWorld net;
  TestEntity* walker = nullptr;
  {
    Game::Scope s(net.server());
    walker = &net.SpawnOnServer("Walker", {0.5f, 0.5f});
    walker->setSpeed(4.0f);  // a cell every 0.25 s
  }
  // Waits for the speed as well as the copy, because the distance checks below assume 4 units a
  // second from the first step.
  ASSERT_TRUE(net.TickUntil([&] { return net.OnClient(*walker) && net.OnClient(*walker)->speed() == 4.0f; }));
  TestEntity* copy = net.OnClient(*walker);
  auto* copyMove = copy->GetComponent<MovementManager>();
  ASSERT_EQ(copy->position2D(), (Vector2{0.5f, 0.5f}));

  const Vector2 path[] = {{1.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {2.5f, 2.5f}, {1.5f, 2.5f}, {0.5f, 2.5f}};
  const Vector2 facing[] = {Vector2::right(), Vector2::right(), Vector2::up(),
                            Vector2::up(),    Vector2::left(),  Vector2::left()};
  auto* serverMove = walker->GetComponent<MovementManager>();
  {
    Game::Scope s(net.server());
    serverMove->setActualDestination(path[5]);
  }
  Vector2 last = copy->position2D();
  int movingFrames = 0;
  for (int step = 0; step < 6; ++step) {
    {
      // The scope covers the server-side change alone; it must be closed before Tick runs both
      // sides.
      Game::Scope s(net.server());
      serverMove->setNextPosition(path[step]);
    }
    for (int f = 0; f < 5; ++f) {
      net.Tick();
      Vector2 now = copy->position2D();
      EXPECT_LE(Vector2::Distance(last, now), 4.0f * 0.05f + 1e-4f) << "a jump at step " << step << " frame " << f;
      if (copyMove->IsMoving()) {
        ++movingFrames;
        Vector2 d = copyMove->direction;
        EXPECT_TRUE(d == facing[step] || (step > 0 && d == facing[step - 1])) << "step " << step << " frame " << f;
      }
      last = now;
    }
  }
  net.Tick(10);
  EXPECT_NEAR(copy->position2D().x, 0.5f, 1e-4f);
  EXPECT_NEAR(copy->position2D().y, 2.5f, 1e-4f);
  EXPECT_EQ(copyMove->direction, Vector2::left());
  EXPECT_FALSE(copyMove->IsMoving());
  // Six cells of five frames make 30, which leaves two frames for delivery and arrival.
  EXPECT_GE(movingFrames, 28);
  EXPECT_EQ(copyMove->actualDestination(), path[5]);
}

TEST(MovementOverTheNetwork, AWarpPlacesTheCopyAtOnceWithNothingPending) {
  NetworkedWorld net;
  TestEntity* walker = nullptr;
  {
    Game::Scope s(net.server());
    walker = &net.SpawnOnServer("Walker", {0.5f, 0.5f});
  }
  ASSERT_TRUE(net.TickUntil([&] { return net.OnClient(*walker) != nullptr; }));
  auto* copyMove = net.OnClient(*walker)->GetComponent<MovementManager>();
  {
    Game::Scope s(net.server());
    walker->GetComponent<MovementManager>()->setNextPosition({1.5f, 0.5f});
  }
  // Long enough for the cell to reach the client, yet too short to finish the leg. The assertion
  // below makes sure that the warp really interrupts a walk.
  net.Tick(3);
  ASSERT_TRUE(copyMove->IsMoving());
  {
    Game::Scope s(net.server());
    walker->GetComponent<MovementManager>()->Warp({20.5f, 7.5f});
  }
  net.Tick(4);
  EXPECT_EQ(net.OnClient(*walker)->position2D(), (Vector2{20.5f, 7.5f}));
  // The cell sent before the warp must not be taken up afterwards, or the copy would walk back
  // toward it.
  EXPECT_FALSE(copyMove->IsMoving());
  EXPECT_EQ(copyMove->nextPositionClient, Vector2::zero());
  EXPECT_EQ(walker->position2D(), (Vector2{20.5f, 7.5f}));
}

TEST(MovementOverTheNetwork, AStandingCopyFacesItsTargetAlongAnAxis) {
  NetworkedWorld net;
  TestEntity *walker = nullptr, *npc = nullptr, *hero = net.ServerHero();
  ASSERT_NE(hero, nullptr);
  {
    Game::Scope s(net.server());
    walker = &net.SpawnOnServer("Walker", {-1.5f, -1.5f});  // the hero stands at (0.5, 0.5)
    npc = &net.SpawnOnServer("Shopkeeper", {1.5f, -0.5f});
    walker->setTarget(hero);
  }
  // The target can be resolved only once its own copy exists on the client, so the wait covers
  // both.
  ASSERT_TRUE(net.TickUntil([&] { return net.OnClient(*walker) && net.OnClient(*walker)->target(); }));
  auto* copyMove = net.OnClient(*walker)->GetComponent<MovementManager>();
  // The reference must lead to the client's hero and not to the server object of the same
  // identity.
  EXPECT_EQ(net.OnClient(*walker)->target(), net.OnClient(*hero));
  EXPECT_EQ(copyMove->direction, Vector2::up()) << "(2, 2) away: ties face along y";
  {
    Game::Scope s(net.server());
    walker->setTarget(npc);
  }
  net.Tick(3);
  // The larger difference wins: from (-1.5, -1.5) to (1.5, -0.5) is 3 along x and 1 along y, so
  // the copy faces right.
  EXPECT_EQ(copyMove->direction, Vector2::right()) << "(3, 1) away";
}

TEST(MovementOverTheNetwork, DestinationIndicatorForTheLocalPlayer) {
  NetworkedWorld net;
  TestEntity* hero = net.ServerHero();
  TestEntity *npc = nullptr, *walker = nullptr;
  {
    Game::Scope s(net.server());
    npc = &net.SpawnOnServer("Shopkeeper", {5.5f, 5.5f});
    walker = &net.SpawnOnServer("Walker", {7.5f, 7.5f});
  }
  ASSERT_TRUE(net.TickUntil([&] { return net.OnClient(*npc) && net.OnClient(*walker); }));
  TestEntity* localHero = net.OnClient(*hero);
  // The rows marked onHero rely on this, as the indicator belongs to the player this client
  // controls.
  ASSERT_TRUE(localHero->isLocalPlayer());
  struct Case {
    const char* name;
    bool onHero;
    std::uint8_t classIndex;
    bool hasTarget;
    Vector2 destination;
    bool shown;
  };
  // A target suppresses the indicator for class 0 but not for class 2. The destinations differ
  // from row to row, because setting an unchanged value would leave nothing to send.
  const Case cases[] = {
      {"warrior without target", true, 0, false, {3.2f, 4.9f}, true},
      {"warrior with target", true, 0, true, {4.2f, 4.9f}, false},
      {"mage with target", true, 2, true, {5.2f, 4.9f}, true},
      {"zero destination", true, 2, false, {0, 0}, false},
      {"not the local player", false, 2, false, {6.2f, 4.9f}, false},
  };
  for (const Case& c : cases) {
    TestEntity* mover = c.onHero ? hero : walker;
    TestEntity* copy = net.OnClient(*mover);
    // Set directly on the client's copy, since the choice to show an indicator is made there.
    copy->classIndex = c.classIndex;
    {
      Game::Scope s(net.server());
      hero->setTarget(c.hasTarget ? npc : nullptr);
    }
    net.Tick(3);
    // Cleared after the target change has arrived, so the count covers the destination set below
    // and nothing earlier.
    copy->indicators.clear();
    {
      Game::Scope s(net.server());
      mover->GetComponent<MovementManager>()->setActualDestination(c.destination);
    }
    net.Tick(3);
    // Checked for hidden rows too: a missing indicator must come from the rule and not from a
    // destination that never arrived.
    EXPECT_EQ(copy->GetComponent<MovementManager>()->actualDestination(), c.destination) << c.name;
    ASSERT_EQ(copy->indicators.size(), c.shown ? 1u : 0u) << c.name;
    if (c.shown) {
      // The indicator sits at the centre of the cell and not at the exact point given.
      EXPECT_EQ(copy->indicators[0], GridManager::WorldToCellCenterClient(c.destination)) << c.name;
    }
  }
}

}  // namespace
}  // namespace tessera
