/*
 * Checks item drops on the server and as clients draw them. On the server a drop finds its item by
 * object name when it starts, joins the registry's lists, and may decay once per second until it
 * is removed. On a client its amount, class tint and owner decide the text, material and opacity.
 * The client tests run one server with two clients, so the view of an owner and of another player
 * can be compared.
 */
#include "world/ItemDrop.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Material.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

using testing::CreatureContent;
using testing::CreatureWorld;

class ItemDropServerTest : public ::testing::Test {
 protected:
  CreatureContent content;
  CreatureWorld world;

  ItemDrop& Drop(const char* name, Vector2 at = {}) {
    // The name has to be set before the drop is spawned, because the item is looked up by it.
    GameObject& o = *world.scene().Instantiate(WorldTemplates::kItem, at);
    o.setName(name);
    return *o.GetComponent<ItemDrop>();
  }
  WorldRegistry& registry() { return WorldRegistry::of(world.game()); }
};

TEST_F(ItemDropServerTest, JoinsTheListsOfItsKindAndLeavesThemWhenGone) {
  ItemDrop& gold = Drop("Gold");
  ItemDrop& stamina = Drop("Stamina");
  ItemDrop& ring = Drop("Ring");
  for (ItemDrop* d : {&gold, &stamina, &ring}) world.Spawn(*d);
  world.Spawn(gold);  // a second start adds nothing twice
  // Every drop here is in the general list, and gold and stamina are in a list of their own as
  // well. The ring has no special list.
  EXPECT_EQ(registry().onlineItemDrop.size(), 3u);
  ASSERT_EQ(registry().onlineGoldDrop.size(), 1u);
  EXPECT_EQ(registry().onlineGoldDrop[0].get(), &gold);
  ASSERT_EQ(registry().onlineStaminaDrop.size(), 1u);
  EXPECT_EQ(registry().onlineStaminaDrop[0].get(), &stamina);
  EXPECT_EQ(gold.data->name(), "Gold");

  NetworkServer::Of(world.game()).Destroy(gold.gameObject());
  world.Frames(1);
  EXPECT_EQ(registry().onlineItemDrop.size(), 2u);
  EXPECT_TRUE(registry().onlineGoldDrop.empty());
}

TEST_F(ItemDropServerTest, ADropOfAnUnknownItemIsRemoved) {
  ItemDrop& d = Drop("Nothing");
  // A weak handle, since the reference to the drop must not be used once it has been removed.
  Ref<ItemDrop> handle(d);
  world.Spawn(d);
  world.Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(registry().onlineItemDrop.empty());
}

TEST_F(ItemDropServerTest, DecayOpensTheDropToAllThenRemovesIt) {
  struct Case {
    bool onlyToOwner;
    std::uint32_t ownerAfterThreeTicks;
  };
  for (Case c : {Case{false, 0}, Case{true, 9}}) {
    ItemDrop& d = Drop("Ring");
    d.decayActivated = true;
    d.decayTime = 5.0f;
    d.attributionTime = 3.0f;
    d.onlyToOwner = c.onlyToOwner;
    d.setPlayerAttribution(9);
    Ref<ItemDrop> handle(d);
    world.Spawn(d);
    // At 0.05 seconds a frame, 41 frames make 2.05 seconds, just past the second tick, and leave 5
    // - 2 = 3. The third tick leaves 2, which is below attributionTime, so the owner is cleared
    // unless onlyToOwner is set. The fifth reaches zero and removes the drop in both cases.
    world.Frames(41, 0.05);  // two ticks: 3 s left is not below 3
    EXPECT_EQ(d.decayTime, 3.0f);
    EXPECT_EQ(d.playerAttribution(), 9u);
    world.Frames(20, 0.05);
    EXPECT_EQ(d.playerAttribution(), c.ownerAfterThreeTicks);
    world.Frames(40, 0.05);
    EXPECT_FALSE(handle) << c.onlyToOwner;
  }
}

TEST_F(ItemDropServerTest, WithoutDecayItStays) {
  ItemDrop& d = Drop("Ring");
  world.Spawn(d);
  // Five seconds were enough to remove the decaying drop above; here the default time is not
  // touched.
  world.Frames(100, 0.05);
  EXPECT_EQ(d.decayTime, 900.0f);
}

// Over the network: what each client draws of drops that belong to one player.
class ItemDropClientTest : public ::testing::Test {
 protected:
  CreatureContent content;
  testing::CreatureNetwork net;
  void SetUp() override { ASSERT_TRUE(net.Start(2)); }

  ItemDrop* server = nullptr;
  // Amount and attributions are set before the spawn, so the first state a client receives already
  // holds them. The drop is remembered in server, and OnClient looks for that one, so each new
  // call redirects it.
  ItemDrop& ServerDrop(const char* name, std::int32_t amount, std::uint32_t owner, std::uint8_t classTint = 0) {
    net.OnServer([&] {
      GameObject& o = *net.server->scene().Instantiate(WorldTemplates::kItem, Vector2{1.5f, 1.5f});
      o.setName(name);
      server = o.GetComponent<ItemDrop>();
      server->setAmount(amount);
      server->setPlayerAttribution(owner);
      server->setClassAttribution(classTint);
      NetworkServer::Of(*net.server).Spawn(o);
    });
    return *server;
  }
  // Matches by network id, as the client has its own object. Null means the drop has not arrived
  // yet.
  ItemDrop* OnClient(std::size_t client) {
    for (ItemDrop* d : net.Drops(client)) {
      if (d->netId() == server->netId()) return d;
    }
    return nullptr;
  }
};

TEST_F(ItemDropClientTest, ShowsTheIconTintAndAnAmountFromTwoOn) {
  struct Case {
    std::int32_t amount;
    const char* text;
  };
  // An owner of 0 means the drop belongs to nobody, so it is drawn for everyone. Amounts 0 and 1
  // both leave the text empty.
  for (Case c : {Case{1, ""}, Case{2, "2"}, Case{0, ""}}) {
    ServerDrop("Ring", c.amount, 0, 2);
    ASSERT_TRUE(net.Until([&] { return OnClient(0) != nullptr; }));
    ItemDrop& d = *OnClient(0);
    EXPECT_EQ(d.text->text, c.text) << c.amount;
    EXPECT_EQ(d.itemSprite->sprite, "icons/ring");
    EXPECT_EQ(d.itemSprite->sharedMaterial()->GetFloat("_HsvShift"), 50.0f);
    EXPECT_EQ(d.itemSprite->color.a, 1.0f);
  }
}

TEST_F(ItemDropClientTest, ADropOfAnUnknownItemShowsNoIcon) {
  ServerDrop("Plain", 3, 0);
  ASSERT_TRUE(net.Until([&] { return OnClient(0) != nullptr; }));
  EXPECT_EQ(OnClient(0)->itemSprite->sprite, "");
  // Without an item even an amount of 3 is not written out.
  EXPECT_EQ(OnClient(0)->text->text, "");
}

TEST_F(ItemDropClientTest, ADropOwnedByAnotherIsInvisibleUntilItsAttributionClears) {
  const std::uint32_t owner = net.Player(0)->netId();
  ServerDrop("Gold", 30, owner);
  ASSERT_TRUE(net.Until([&] { return OnClient(0) != nullptr && OnClient(1) != nullptr; }));
  // One more tick after arrival lets both clients draw the drop with its owner known.
  net.Tick();
  EXPECT_EQ(OnClient(0)->itemSprite->color.a, 1.0f);
  EXPECT_EQ(OnClient(0)->text->text, "30");
  // The drop does exist on the other client; it is only fully transparent and without text.
  EXPECT_EQ(OnClient(1)->itemSprite->color.a, 0.0f);
  EXPECT_EQ(OnClient(1)->text->text, "");

  net.OnServer([&] { server->setPlayerAttribution(0); });
  // Waits for the value itself, then ticks once more so that the drawing catches up with it.
  ASSERT_TRUE(net.Until([&] { return OnClient(1)->playerAttribution() == 0; }));
  net.Tick();
  EXPECT_EQ(OnClient(1)->itemSprite->color, Color::white());
  EXPECT_EQ(OnClient(1)->text->text, "30");
}

}  // namespace
}  // namespace tessera
