#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::Creature;
using testing::PlayerWorld;
using testing::RecordingPlayer;

// Gives the server's player the Warrior's three shipped skills.
void LearnWarriorSkills(Player& p) {
  for (const char* name : {"Warrior1", "Warrior2", "Warrior3"}) {
    const ScriptableSkill* data = ScriptableSkill::Find(name);
    ASSERT_NE(data, nullptr) << name;
    p.skills.Add(Skill::From(*data));
  }
}

TEST(PlayerNetwork, TheCharacterArrivesAsTheLocalPlayerAndRegistersOnline) {
  PlayerWorld world;
  Player* local = world.clientPlayer();
  ASSERT_NE(local, nullptr);
  Game::Scope scope(world.client());
  EXPECT_EQ(Player::localPlayer(), local);
  EXPECT_TRUE(local->playerLoadedClientSide);
  EXPECT_TRUE(world.TickUntil([&] { return world.serverPlayer()->inits > 0; }));
  world.Tick(5);
  EXPECT_EQ(world.serverPlayer()->inits, 1) << "CmdPlayerInit is sent once";
}

// The core path: tap a monster, the server targets it, the client casts, the cooldown and the
// mana arrive on the client.
TEST(PlayerNetwork, TapTargetCastAndTheCooldownAndManaArrive) {
  PlayerWorld world;
  RecordingPlayer* server = world.serverPlayer();
  {
    Game::Scope scope(world.server());
    LearnWarriorSkills(*server);
  }
  Creature& monster = world.SpawnCreature(true, {1.5f, 0.5f}, "Rat");
  const std::uint32_t monsterId = monster.netId();
  ASSERT_TRUE(world.TickUntil([&] {
    Player* c = world.clientPlayer();
    return world.OnClient<Creature>(monsterId) != nullptr && c->skills.size() == 3;
  }));
  Player* client = world.clientPlayer();

  world.Tap({1.5f, 0.5f});
  ASSERT_TRUE(world.TickUntil([&] { return server->target() == &monster; }));
  ASSERT_TRUE(world.TickUntil([&] { return client->target() == world.OnClient<Creature>(monsterId); }));

  const std::int32_t manaBefore = client->mana();
  {
    Game::Scope scope(world.client());
    // Warrior2 costs 10 % of the mana maximum of the class level; the check runs locally first.
    EXPECT_TRUE(client->TryUseSpell(1));
  }
  ASSERT_TRUE(world.TickUntil([&] { return client->skills[1].cooldownEnd > 0.0; }));
  Game::Scope scope(world.client());
  EXPECT_GT(client->skills[1].cooldownEnd, 7.0);
  EXPECT_LT(client->mana(), manaBefore);
  EXPECT_FALSE(client->TryUseSpell(1)) << "cooling down: nothing is sent";
}

}  // namespace
}  // namespace tessera
