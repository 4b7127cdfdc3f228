/*
 * Checks that the client's copy of a rift draws a bar for the share of monsters still to come.
 * Counts are set on the server's rift, and the test waits for them to reach the client before it
 * reads the bar there.
 */
#include "world/Rift.hpp"

#include <gtest/gtest.h>

#include "NetworkedWorld.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/WorldObjectTemplates.hpp"

using namespace tessera;
using tessera::testing::NetworkedWorld;

TEST(Rift, TheBarShrinksAsItsMonstersComeOutAndARiftOfNoneShowsNoBar) {
  NetworkedWorld world;
  WorldObjectTemplates::Register(world.server().scene());
  WorldObjectTemplates::Register(world.client().scene());
  Rift* rift = nullptr;
  {
    Game::Scope scope(world.server());
    GameObject* o = world.server().scene().Instantiate(WorldObjectTemplates::kRift, Vector3(3.5f, 3.5f, 0.0f));
    rift = o->GetComponent<Rift>();
    ASSERT_TRUE(NetworkServer::Of(world.server()).Spawn(*o));
  }
  Rift* seen = nullptr;
  ASSERT_TRUE(world.TickUntil([&] {
    NetworkIdentity* id = NetworkClient::Of(world.client()).spawned().Find(rift->netId());
    seen = id != nullptr ? id->gameObject().GetComponent<Rift>() : nullptr;
    return seen != nullptr;
  }));
  struct Case {
    std::int32_t total, spawned;
    float scale;
  };
  // The bar is 1 - spawned / total: 25 of 100 leaves 0.75. A total of 0 gives an empty bar, and 9
  // of 4 stops at 0 instead of going negative.
  for (Case c : {Case{100, 25, 0.75f}, Case{100, 0, 1.0f}, Case{100, 100, 0.0f}, Case{0, 0, 0.0f}, Case{4, 9, 0.0f}}) {
    rift->setTotalMonster(c.total);
    rift->setTotalMonsterSpawned(c.spawned);
    ASSERT_TRUE(world.TickUntil([&] { return seen->totalMonster() == c.total && seen->totalMonsterSpawned() == c.spawned; }));
    // One more frame lets the client redraw the bar from counts that have just arrived.
    world.Tick();
    EXPECT_FLOAT_EQ(seen->scale->transform().localScale().x, c.scale) << c.total << " / " << c.spawned;
    EXPECT_FLOAT_EQ(seen->cachePct, 1.0f - c.scale);
  }
}
