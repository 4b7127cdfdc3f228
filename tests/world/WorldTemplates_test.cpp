/*
 * Checks that the world's templates are registered once and that objects made from them survive
 * the trip from server to client. The first case works in a single scene. The second spawns a
 * monster and an npc on a server, waits until a client knows both network ids, and compares the
 * client's own copies with what the server set.
 */
#include "world/WorldTemplates.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/Chest.hpp"
#include "world/Monster.hpp"
#include "world/NetworkName.hpp"
#include "world/Npc.hpp"

namespace tessera {
namespace {

TEST(WorldTemplatesTest, RegistersEachTemplateOnceAndPointsEntitiesAtThePopups) {
  testing::CreatureWorld world;  // registers them
  const std::size_t count = world.scene().templates().size();
  // Registering again must succeed without adding anything, so the count stays as it was.
  EXPECT_TRUE(WorldTemplates::Register(world.scene()));
  EXPECT_EQ(world.scene().templates().size(), count);
  for (const char* name : {WorldTemplates::kMonster, WorldTemplates::kNpc, WorldTemplates::kChest}) {
    Entity& e = *world.scene().Instantiate(name)->GetComponent<Entity>();
    // Compares addresses: each creature has to point at the registered popup template itself, not
    // at a copy of it.
    EXPECT_EQ(e.damagePopupPrefab, world.scene().templates().FindByName(WorldTemplates::kDamagePopup)) << name;
    EXPECT_EQ(e.upPopupPrefab, world.scene().templates().FindByName(WorldTemplates::kUpPopup)) << name;
  }
}

// Spawned objects arrive built from the same template, with their names and state.
TEST(WorldTemplatesTest, ServerObjectsArriveOnClientsWithNameAndState) {
  testing::CreatureContent content;
  testing::CreatureNetwork net;
  ASSERT_TRUE(net.Start(1));
  // Ids are carried out of the server block because the client has separate objects. The network
  // id is what links the two.
  std::uint32_t monsterId = 0, npcId = 0;
  net.OnServer([&] {
    GameObject& m = *net.server->scene().Instantiate(WorldTemplates::kMonster, Vector2{4, 4});
    m.setName("Wolf");
    auto& monster = *m.GetComponent<Monster>();
    monster.setHealthMax(80);
    monster.setHealth(60);
    monster.setMiniBoss(true);
    monster.setHue(12);
    // Name, health and the other values are set before this call, so they belong to the state the
    // object is spawned with.
    NetworkServer::Of(*net.server).Spawn(m);
    monsterId = monster.netId();
    GameObject& n = *net.server->scene().Instantiate(WorldTemplates::kNpc, Vector2{1, 1});
    NetworkServer::Of(*net.server).Spawn(n);
    npcId = n.GetComponent<Npc>()->netId();
    // Nothing here sets the npc's health, so it has to come out of the template full.
    EXPECT_EQ(n.GetComponent<Npc>()->health(), n.GetComponent<Npc>()->healthMax());
  });
  auto find = [&](std::uint32_t id) { return NetworkClient::Of(*net.clients[0]).spawned().Find(id); };
  // Spawns arrive over several ticks, so wait for both objects before dereferencing either lookup.
  ASSERT_TRUE(net.Until([&] { return find(monsterId) != nullptr && find(npcId) != nullptr; }));
  net.Tick();
  GameObject& m = find(monsterId)->gameObject();
  EXPECT_EQ(m.name(), "Wolf");
  EXPECT_EQ(m.GetComponent<NetworkName>()->cachedName(), "Wolf");
  auto& monster = *m.GetComponent<Monster>();
  EXPECT_EQ(monster.healthMax(), 80);
  EXPECT_EQ(monster.health(), 60);
  EXPECT_EQ(monster.hue(), 12);
  EXPECT_EQ(m.transform().localScale(), (Vector3{2, 2, 1}));
  Npc& npc = *find(npcId)->gameObject().GetComponent<Npc>();
  EXPECT_FALSE(npc.CanAttack(monster));
  EXPECT_TRUE(npc.isNpc());
}

}  // namespace
}  // namespace tessera
