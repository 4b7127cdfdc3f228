/*
 * Calls the server's chest-opening command directly on a game without a network and reads the
 * result from the chest's health, which is zero once it is open. The cases vary distance, diagonal
 * and the player's life, each in a fresh game so that nothing carries over.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/Chest.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// Full health is what makes the chest closed; the tests take zero health as opened.
Chest& MakeChest(Game& game, Vector2 at) {
  GameObject& o = game.scene().CreateObject("chest");
  o.transform().setPosition(Vector3(at.x, at.y, 0.0f));
  o.AddComponent<NetworkIdentity>();
  Chest& chest = o.AddComponent<Chest>();
  chest.setHealth(chest.healthMax());
  return chest;
}

TEST(PlayerChest, OnlyALivingPlayerNextToAClosedChestOpensIt) {
  struct Case {
    const char* name;
    Vector2 chestAt;
    bool playerAlive;
    bool opens;
  };
  const Case cases[] = {
      {"next cell", {1.0f, 0.0f}, true, true},
      {"diagonal cell", {1.0f, 1.0f}, true, true},
      {"two cells away", {2.0f, 0.0f}, true, false},
      {"far away", {40.0f, -3.0f}, true, false},
      {"dead player", {1.0f, 0.0f}, false, false},
  };
  for (const Case& c : cases) {
    SoloPlayer solo(/*server=*/true);
    Player& player = solo.player();
    Chest& chest = MakeChest(solo.game(), c.chestAt);
    // Without this check a chest that began at zero health would pass as opened.
    ASSERT_GT(chest.health(), 0) << c.name;
    if (!c.playerAlive) player.setHealth(0);
    player.HandleCmdChestOpen(chest.GetComponent<NetworkIdentity>());
    EXPECT_EQ(chest.health() == 0, c.opens) << c.name;
  }
}

// There is no result to compare: the test passes when both calls return, first with a null
// identity, then with one whose object has no Chest.
TEST(PlayerChest, NothingOrAnObjectWithoutAChestIsIgnored) {
  SoloPlayer solo(/*server=*/true);
  GameObject& rock = solo.game().scene().CreateObject("rock");
  auto& identity = rock.AddComponent<NetworkIdentity>();
  solo.player().HandleCmdChestOpen(nullptr);
  solo.player().HandleCmdChestOpen(&identity);
  SUCCEED();
}

}  // namespace
}  // namespace tessera
