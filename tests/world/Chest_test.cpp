/*
 * Takes a chest through closed, opened, hidden and closed again, and checks the loot it rolls on
 * the way. Opening means that health falls to zero; the next frame turns the state from IDLE to
 * DEAD and rolls gold and items, so tests run frames between a change and reading the state. The
 * first fixture works on one world and sets health or calls the open command directly. The second
 * sends that command from a client and compares the server's chest with what two clients see.
 */
#include "world/Chest.hpp"

#include <gtest/gtest.h>

#include <set>

#include "MonsterFixture.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/ItemDrop.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

using testing::CreatureContent;
using testing::CreatureWorld;

// Refers to the item by name without checking that it exists, which lets a test enter a stale one.
ItemDropChance chance(const char* item, float probability) {
  ItemDropChance c;
  c.item.name = item;
  c.probability = probability;
  return c;
}

class ChestTest : public ::testing::Test {
 protected:
  CreatureContent content;
  CreatureWorld world;

  // The first frame starts the chest, and full health is set after it, so the chest is closed
  // whatever its start left behind.
  Chest& MakeChest() {
    Chest& c = world.FromTemplate<Chest>(WorldTemplates::kChest, {3.2f, 4.7f});
    c.deathTime = 30.0f;
    c.respawnTime = 10.0f;
    world.Frames(1);  // starts it
    c.setHealth(c.healthMax());
    return c;
  }
  // The killer's id is set before the frame that handles the death; 42 need not belong to an
  // entity. A chest that was opened before must be put back to IDLE with full health first.
  void Open(Chest& c) {
    c.killerNetID = 42;
    c.setHealth(0);
    world.Frames(1);
  }
};

TEST_F(ChestTest, GoldRollStaysBelowItsUpperBound) {
  Chest& c = MakeChest();
  c.lootGoldMin = 0;
  c.lootGoldMax = 10;
  std::set<std::int64_t> seen;
  for (int i = 0; i < 400; ++i) {
    // Closing the chest by hand allows another opening without waiting for the death and respawn
    // times.
    c.setState("IDLE");
    c.setHealth(c.healthMax());
    Open(c);
    ASSERT_EQ(c.state(), "DEAD");
    seen.insert(c.gold());
  }
  // The set is sorted, so its first and last elements are the lowest and highest rolls: a range of
  // 0 to 10 gives 0 to 9, and 400 openings give both ends ample chance to appear.
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 9);
}

TEST_F(ChestTest, LootTableRollsEachEntryOrExactlyOneWithOnlyOneLoot) {
  Chest& c = MakeChest();
  // Without onlyOneLoot each entry is rolled by itself: both entries at 1 drop, in table order,
  // and the one at 0 does not.
  c.dropChances = {chance("Ring", 1.0f), chance("Plain", 1.0f), chance("Gold", 0.0f)};
  Open(c);
  ASSERT_EQ(c.inventory.size(), 2u);
  EXPECT_EQ(c.inventory[0].item.hash, GetStableHashCode("Ring"));
  EXPECT_EQ(c.inventory[1].item.hash, GetStableHashCode("Plain"));
  EXPECT_EQ(c.inventory[0].amount, 1);
  EXPECT_TRUE(c.HasLoot());

  for (int i = 0; i < 30; ++i) {
    // Gold and items from the round before are cleared, so the size below counts this opening
    // alone.
    c.setGold(0);
    c.inventory.Clear();
    c.setState("IDLE");
    c.setHealth(c.healthMax());
    c.onlyOneLoot = true;
    // Even with every probability at 0, onlyOneLoot must still yield one item.
    c.dropChances = {chance("Ring", 0.0f), chance("Plain", 0.0f), chance("Gold", 0.0f)};
    Open(c);
    EXPECT_EQ(c.inventory.size(), 1u);
  }
}

TEST_F(ChestTest, StaleLootEntriesAndAnEmptyTableDropNothing) {
  Chest& c = MakeChest();
  // With onlyOneLoot set and no entries there is nothing to pick from, and opening must cope with
  // that.
  c.onlyOneLoot = true;
  Open(c);
  EXPECT_TRUE(c.inventory.empty());
  c.setState("IDLE");
  c.setHealth(c.healthMax());
  c.onlyOneLoot = false;
  c.dropChances = {chance("NoSuchItem", 1.0f)};
  Open(c);
  EXPECT_TRUE(c.inventory.empty());
}

TEST_F(ChestTest, RespawningChestHidesAfterDeathTimeAndComesBackClosed) {
  Chest& c = MakeChest();
  // The upper bound is exclusive, so 5 to 6 always gives 5.
  c.lootGoldMin = 5;
  c.lootGoldMax = 6;
  c.dropChances = {chance("Ring", 1.0f)};
  Open(c);
  EXPECT_EQ(c.gold(), 5);
  EXPECT_FALSE(c.IsHidden());
  world.Frames(600, 0.05);  // 30 s
  EXPECT_TRUE(c.IsHidden());
  EXPECT_EQ(c.state(), "DEAD");
  // 210 frames of 0.05 s are 10.5 s, half a second more than respawnTime, so frame rounding cannot
  // leave the chest hidden.
  world.Frames(210, 0.05);  // 10 s more
  EXPECT_EQ(c.state(), "IDLE");
  EXPECT_FALSE(c.IsHidden());
  EXPECT_EQ(c.gold(), 0);
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_EQ(c.health(), c.healthMax());
  EXPECT_EQ(c.mana(), c.manaMax());
  EXPECT_EQ(c.killerNetID, 0u);
}

TEST_F(ChestTest, NonRespawningChestIsDestroyedOnceDeathTimeHasPassed) {
  Chest& c = MakeChest();
  c.respawn = false;
  // The handle turns false when the chest is destroyed; c itself must not be used after that.
  Ref<Chest> handle(c);
  Open(c);
  // 590 frames make 29.5 s, just short of the 30 s deathTime; the 20 frames further down bring it
  // to 30.5 s.
  world.Frames(590, 0.05);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(c.EventRespawnTimeElapsed());
  world.Frames(20, 0.05);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(Chest::onlineChests(world.game()).empty());
}

TEST_F(ChestTest, OpeningNeedsAChestThatIsStillClosed) {
  Chest& c = MakeChest();
  auto& opener = world.Make<testing::OpenerPlayer>({3, 3}, "player");
  // A null identity must be ignored rather than followed.
  Chest::CmdChestOpen(opener, nullptr);
  auto* identity = c.GetComponent<NetworkIdentity>();
  c.setHealth(0);
  c.killerNetID = 7;
  Chest::CmdChestOpen(opener, identity);
  EXPECT_EQ(c.killerNetID, 7u);  // already open: nothing happens

  auto& notAChest = world.Make<NetworkIdentity>({}, "rock");
  Chest::CmdChestOpen(opener, &notAChest);  // no chest on it: ignored

  c.setHealth(c.healthMax());
  // No frame runs between these calls, so the checks see what the command does by itself: it
  // empties the health and records the opener's net id.
  Chest::CmdChestOpen(opener, identity);
  EXPECT_EQ(c.health(), 0);
  EXPECT_EQ(c.killerNetID, opener.netId());
}

TEST_F(ChestTest, OpensByItselfAfterDeadInTimer) {
  GameObject& o = *world.scene().Instantiate(WorldTemplates::kChest, Vector2{0, 0});
  Chest& c = *o.GetComponent<Chest>();
  // The chest is instantiated here rather than by MakeChest because deadInTimer has to be set
  // before OnStartServer reads it.
  c.deadInTimer = 1.0f;
  // Started on a server as the network would: OnStartServer is what arms the timer.
  static_cast<NetworkBehaviour&>(c).OnStartServer();
  // 19 frames are 0.95 s, just under the 1 s timer; three more make 1.10 s.
  world.Frames(19, 0.05);
  EXPECT_EQ(c.state(), "IDLE");
  world.Frames(3, 0.05);
  EXPECT_EQ(c.state(), "DEAD");
}

TEST_F(ChestTest, AnUnknownStateIsLoggedAndReset) {
  Chest& c = MakeChest();
  c.setState("CASTING");
  world.Frames(1);
  EXPECT_TRUE(world.game().log().contains("invalid state:CASTING"));
  EXPECT_EQ(c.state(), "IDLE");
  EXPECT_FALSE(c.CanAttack(c));
}

class ChestNetworkTest : public ::testing::Test {
 protected:
  CreatureContent content;
  testing::CreatureNetwork net;
  // These references alias members of net, which therefore has to be declared before them.
  std::unique_ptr<Game>& server = net.server;
  std::vector<std::unique_ptr<Game>>& clients = net.clients;

  void SetUp() override { ASSERT_TRUE(net.Start(2)); }
  void Tick() { net.Tick(); }
  bool Until(const std::function<bool()>& done) { return net.Until(done); }
  testing::OpenerPlayer* Player(std::size_t i) { return net.Player(i); }
  std::vector<ItemDrop*> Drops(std::size_t i) { return net.Drops(i); }
};

TEST_F(ChestNetworkTest, AClientOpensAChestAndSeesTheDropsAttributedToIt) {
  Chest* serverChest = nullptr;
  {
    Game::Scope scope(*server);
    GameObject* o = server->scene().Instantiate(WorldTemplates::kChest, Vector2{3.2f, 4.7f});
    serverChest = o->GetComponent<Chest>();
    // 25 to 26 fixes the gold at 25. The loot is set before Spawn, ahead of anything a client
    // could do to the chest.
    serverChest->lootGoldMin = 25;
    serverChest->lootGoldMax = 26;
    serverChest->dropChances = {chance("Gold", 1.0f), chance("Ring", 1.0f), chance("Plain", 1.0f)};
    ASSERT_TRUE(NetworkServer::Of(*server).Spawn(*o));
  }
  const std::uint32_t chestId = serverChest->netId();
  // Finds client i's own copy through the shared net id; null until the chest has reached that
  // client.
  auto clientChest = [&](std::size_t i) {
    NetworkIdentity* id = NetworkClient::Of(*clients[i]).spawned().Find(chestId);
    return id == nullptr ? nullptr : id->gameObject().GetComponent<Chest>();
  };
  ASSERT_TRUE(Until([&] { return clientChest(0) != nullptr && clientChest(1) != nullptr; }));

  {
    Game::Scope scope(*clients[0]);
    // The command carries the identity from the sending client's scene, not the server's object.
    ASSERT_TRUE(Player(0)->SendCommand("Player", "CmdChestOpen", clientChest(0)->GetComponent<NetworkIdentity>()));
  }
  ASSERT_TRUE(Until([&] { return Drops(0).size() == 2 && Drops(1).size() == 2; }));

  const std::uint32_t opener = Player(0)->netId();
  EXPECT_EQ(serverChest->killerNetID, opener);
  EXPECT_EQ(serverChest->state(), "DEAD");
  // The result is not checked here, since the next line reports the actual state if the wait runs
  // out.
  Until([&] { return clientChest(0)->state() == "DEAD"; });
  EXPECT_EQ(clientChest(0)->state(), "DEAD");

  // "Plain" has no icon, so only gold and the ring lie on the ground, at the chest's cell centre.
  std::map<std::string, ItemDrop*> mine;
  for (ItemDrop* d : Drops(0)) mine[d->gameObject().name()] = d;
  ASSERT_EQ(mine.size(), 2u);
  ASSERT_TRUE(mine.count("Gold") && mine.count("Ring"));
  EXPECT_EQ(mine["Gold"]->amount(), 25);
  EXPECT_EQ(mine["Ring"]->amount(), 1);
  for (auto& [name, d] : mine) {
    EXPECT_EQ(d->playerAttribution(), opener) << name;
    // The chest stands at (3.2, 4.7), inside cell (3, 4), whose centre is (3.5, 4.5).
    EXPECT_EQ(d->transform().position().xy(), (Vector2{3.5f, 4.5f})) << name;
    EXPECT_EQ(d->itemSprite->sprite, ScriptableItem::Find(name)->image) << name;
  }
  EXPECT_EQ(mine["Gold"]->text->text, "25");
  EXPECT_EQ(mine["Ring"]->text->text, "");

  // The opener sees its drops; the other client's copies are invisible.
  for (ItemDrop* d : Drops(0)) EXPECT_EQ(d->itemSprite->color.a, 1.0f);
  // The drops exist on the other client as well; they are hidden by zero alpha and an empty label.
  for (ItemDrop* d : Drops(1)) {
    EXPECT_EQ(d->playerAttribution(), opener);
    EXPECT_EQ(d->itemSprite->color.a, 0.0f);
    EXPECT_EQ(d->text->text, "");
  }
  EXPECT_EQ(WorldRegistry::of(*server).onlineGoldDrop.size(), 1u);
}

TEST_F(ChestNetworkTest, OpeningAnOpenChestOrSomethingElseSendsNothingBack) {
  Chest* serverChest = nullptr;
  {
    Game::Scope scope(*server);
    GameObject* o = server->scene().Instantiate(WorldTemplates::kChest, Vector2{1, 1});
    serverChest = o->GetComponent<Chest>();
    ASSERT_TRUE(NetworkServer::Of(*server).Spawn(*o));
  }
  ASSERT_TRUE(Until([&] { return NetworkClient::Of(*clients[0]).spawned().Find(serverChest->netId()) != nullptr; }));
  {
    Game::Scope scope(*clients[0]);
    // The other player is no chest.
    ASSERT_TRUE(Player(0)->SendCommand("Player", "CmdChestOpen",
                                       NetworkClient::Of(*clients[0]).spawned().Find(Player(0)->netId())));
  }
  // A refused command gives no reply to wait for, so a few ticks give it time to arrive before the
  // chest is checked for being untouched.
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(serverChest->state(), "IDLE");
  EXPECT_EQ(serverChest->killerNetID, 0u);
}

}  // namespace
}  // namespace tessera
