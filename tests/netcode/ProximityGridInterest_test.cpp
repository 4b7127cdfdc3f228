/*
 * Checks which clients observe an object when visibility depends on distance in grid cells. Each
 * test installs the grid through the server configuration callback, moves or places objects on the
 * server, and ticks until the client copies appear or disappear. Forced visibility is tested as an
 * override in both directions.
 */
#include "netcode/ProximityGridInterest.hpp"

#include <gtest/gtest.h>

#include "NetworkTestWorld.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"

namespace tessera::test {
namespace {

TEST(ProximityGridInterest, ObserversFollowTheDistanceInCellsAsObjectsMove) {
  NetworkTestWorld world(
      [] { return std::make_unique<MemoryServerTransport>(); }, [] { return std::make_unique<MemoryClientTransport>(); },
      0, [](NetworkServer& s) { s.SetInterestManagement(std::make_unique<ProximityGridInterest>(3, 1.0f, 0.1)); });
  world.AddClient();
  world.AddClient();
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) && world.LocalPlayer<TestPlayer>(1); }));
  // Both players start at the origin: they see each other.
  ASSERT_TRUE(world.TickUntil([&] { return world.cl(0).spawned().size() == 2; }));

  std::uint32_t p1 = world.LocalPlayer<TestPlayer>(1)->netId();
  GameObject& serverP1 = world.OnServer<TestPlayer>(p1)->gameObject();
  // Coordinates round down, so 3.5 falls in cell 3 and -2.2 in cell -3, not -2. Both axes sit
  // exactly at the range of 3.
  serverP1.transform().setPosition({3.5f, -2.2f, 0});  // cells (3, -3): still within 3 cells
  world.Tick(4);
  EXPECT_NE(world.OnClient<TestPlayer>(0, p1), nullptr);

  serverP1.transform().setPosition({4.1f, 0, 0});  // cell 4: out of range
  // Allows 20 frames, one simulated second, for the change to reach client 0.
  ASSERT_TRUE(world.TickUntil([&] { return world.OnClient<TestPlayer>(0, p1) == nullptr; }, 20));
  EXPECT_NE(world.LocalPlayer<TestPlayer>(1), nullptr) << "the owner always observes its own object";

  serverP1.transform().setPosition({1, 1, 0});
  // Back in range, the player must reappear on client 0 under the same net id.
  ASSERT_TRUE(world.TickUntil([&] { return world.OnClient<TestPlayer>(0, p1) != nullptr; }, 20));
}

TEST(ProximityGridInterest, ForcedVisibilityOverridesDistance) {
  NetworkTestWorld world(
      [] { return std::make_unique<MemoryServerTransport>(); }, [] { return std::make_unique<MemoryClientTransport>(); },
      1, [](NetworkServer& s) { s.SetInterestManagement(std::make_unique<ProximityGridInterest>(2)); });
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }));
  // Stays open to the end of the test while Tick opens nested scopes, and closes before the world
  // is destroyed.
  Game::Scope scope(*world.server);
  GameObject* far = world.server->scene().Instantiate("TestMonster", {100, 100, 0});
  GameObject* near = world.server->scene().Instantiate("TestMonster", {0, 0, 0});
  // Both overrides contradict the distance and are set before Spawn, so they already apply when
  // observers are first chosen.
  far->GetComponent<NetworkIdentity>()->visibility = NetworkVisibility::ForceShown;
  near->GetComponent<NetworkIdentity>()->visibility = NetworkVisibility::ForceHidden;
  world.srv().Spawn(*far);
  world.srv().Spawn(*near);
  world.Tick(5);
  EXPECT_NE(world.OnClient<TestEntity>(0, far->GetComponent<NetworkIdentity>()->netId()), nullptr);
  EXPECT_EQ(world.OnClient<TestEntity>(0, near->GetComponent<NetworkIdentity>()->netId()), nullptr);
}

}  // namespace
}  // namespace tessera::test
