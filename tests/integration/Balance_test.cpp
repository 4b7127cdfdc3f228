// The first minutes of the game as a table: a new level-1 character of each class duels each
// monster of levels 1 to 3 of the fields, on the real server rules. The table is written to
// build/<config>/artefacts/balance.md (docs/balance.md holds a copy with its reading).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "HeadlessClient.hpp"
#include "data/PlayerClass.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/ItemDrop.hpp"
#include "world/MovementManager.hpp"
#include "world/ZoneType.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Duels per pair: a few in every test run, more for the figures (TESSERA_BALANCE_DUELS).
int duels() {
  const char* set = std::getenv("TESSERA_BALANCE_DUELS");
  int n = set != nullptr ? std::atoi(set) : 0;
  return n > 0 ? std::min(n, 1000) : 3;
}
constexpr double kTick = 0.05;
constexpr double kDuelLimit = 120.0;  // seconds; a duel that lasts longer is a loss

struct Figures {
  int wins = 0;
  double killSeconds = 0.0;  // summed over the wins
  double healthLeft = 0.0;   // fraction, summed over the wins
};

class Balance : public ::testing::Test {
 protected:
  Balance() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("server.db");
    s.sharedSecretsFile = dir.file("secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
    client = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "duelist"});
    EXPECT_TRUE(client->connect(server->tcpPort()));
    EXPECT_TRUE(Eventually([&] { return client->inWorld(); }, [&] { frame(); }));
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(client->player()->netIdentity()->netId());
    player = id->gameObject().GetComponent<ServerPlayer>();
    arena = findArena();
  }
  ~Balance() override { client.reset(); }

  void frame() {
    server->tick(kTick);
    if (client) client->tick(kTick);
  }
  Game& game() { return server->game(); }

  // An open field cell with room around it and no monster spawn near.
  Cell findArena() {
    const WorldMap& map = server->world();
    for (int y = 0; y < map.height(); ++y) {
      for (int x = 0; x < map.width(); ++x) {
        if (roomy({x, y}) && farFromMonsters({x, y})) return {x, y};
      }
    }
    ADD_FAILURE() << "no arena";
    return {};
  }
  bool roomy(Cell c) {
    for (int dx = -4; dx <= 4; ++dx) {
      for (int dy = -3; dy <= 3; ++dy) {
        Cell k{c.x + dx, c.y + dy};
        if (!server->world().isWalkable(k) || server->serverWorld().blockedByCreature(k, nullptr)) return false;
        if (server->world().zoneFlags(k) & static_cast<std::uint32_t>(eZoneType::Pvp)) return false;
      }
    }
    return true;
  }
  bool farFromMonsters(Cell c) {
    for (auto& [id, identity] : NetworkServer::Of(game()).spawned().all()) {
      auto* m = identity->gameObject().GetComponent<ServerMonster>();
      if (m != nullptr && ServerWorld::cellOf(*m).distance(c) < 14) return false;
    }
    return true;
  }
  // A living monster of the species and level, one brought back at once when all lie dead.
  ServerMonster* monsterOf(const std::string& species, int level) {
    ServerMonster* any = nullptr;
    for (auto& [id, identity] : NetworkServer::Of(game()).spawned().all()) {
      auto* m = identity->gameObject().GetComponent<ServerMonster>();
      if (m == nullptr || m->gameObject().name() != species || m->level() != level) continue;
      if (m->health() > 0 && m->state() != "DEAD") return m;
      any = m;
    }
    if (any != nullptr) {
      for (int i = 0; i < 3 && any->state() != "DEAD"; ++i) frame();
      any->respawnTimeEnd = 0.0;
      for (int i = 0; i < 3 && any->state() == "DEAD"; ++i) frame();
    }
    return any;
  }
  void place(Entity& e, Cell at) {
    server->serverWorld().place(e, at);
    e.movementManager->ResetDestination();
    e.movementManager->Warp(at.center());
  }

  // A fresh level-1 character of the class: the kit of a new character, nothing learned.
  void resetPlayer(int cls) {
    if (player->state() == "DEAD") {
      player->cmdEvents.insert("Revive");
      for (int i = 0; i < 3; ++i) frame();
    }
    Game::Scope scope(game());
    player->currentClass.set(static_cast<std::uint8_t>(cls));
    PlayerSyncToOwner& owner = *player->syncToOwner();
    for (std::size_t i = 0; i < owner.experienceSkillList.size(); ++i) owner.experienceSkillList.Set(i, Experience{1, 0});
    player->setLevel(1);
    while (player->buffs.size() > 0) player->buffs.RemoveAt(0);
    for (std::size_t i = 0; i < player->skills.size(); ++i) {
      Skill s = player->skills[i];
      s.cooldownEnd = 0.0;
      player->skills.Set(i, s);
    }
    player->setHealth(player->healthMax());
    player->setMana(player->manaMax());
    player->setTarget(nullptr);
    player->setLastCombatTime(0.0);
    PlayerItemUser user(*player);
    if (const ScriptableItem* arrow = ScriptableItem::Find(std::string_view("Arrow"))) user.InventoryAdd(Item(*arrow), 20);
    user.Commit();
    place(*player, arena);
  }
  // The duel's ground is the monster's home for the while, or it would walk back to its spawn.
  void resetMonster(ServerMonster& m, Cell at) {
    Game::Scope scope(game());
    place(m, at);
    m.startTile = server->serverWorld().tileAt(at);
    m.setTarget(nullptr);
    m.setHealth(m.healthMax());
    m.setMana(m.manaMax());
    m.setLastCombatTime(0.0);
  }

  // What a person would press: the class's attack, and its spell when it helps.
  void play(int cls, ServerMonster& m) {
    Game::Scope scope(game());
    const int first = FirstSkillSlot(cls);
    if (cls == 3 && player->health() * 2 < player->healthMax()) player->HandleCmdUseSpell(1);
    if (cls == 0) player->HandleCmdUseSpell(1);
    if (cls == 2) {
      player->HandleCmdSetPosSelect(m.position2D());
      player->HandleCmdUseSpell(1);
    }
    player->HandleCmdUseSkill(first);
  }

  // One duel; true when the player won, with its time and the health it kept.
  bool duel(int cls, ServerMonster& m, double& seconds, double& healthLeft) {
    resetPlayer(cls);
    const int distance = cls == 1 || cls == 2 ? 3 : 1;
    resetMonster(m, {arena.x + distance, arena.y});
    {
      Game::Scope scope(game());
      player->setTarget(&m);
    }
    double t = 0.0;
    while (t < kDuelLimit && m.health() > 0 && player->health() > 0) {
      play(cls, m);
      frame();
      t += kTick;
    }
    seconds = t;
    healthLeft = static_cast<double>(player->health()) / player->healthMax();
    const bool won = m.health() <= 0 && player->health() > 0;
    // The next duel needs it back at once rather than after its respawn time.
    if (m.health() <= 0) {
      for (int i = 0; i < 20; ++i) frame();  // arrows still flying land on the corpse
      m.respawnTimeEnd = 0.0;
      for (int i = 0; i < 3 && m.state() == "DEAD"; ++i) frame();
    }
    sweepLoot();
    return won;
  }

  // The loot a person would have picked up: left lying, hundreds of drops pile up on the duel
  // ground over a long run and slow every tick.
  void sweepLoot() {
    Game::Scope scope(game());
    for (ItemDrop* d : game().scene().FindObjectsOfType<ItemDrop>()) {
      if (Cell::Of(d->dropPosition()).distance(arena) > 8) continue;
      d->decayTime = 0.0f;
      d->DecayTick();
    }
    frame();
  }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<HeadlessClient> client;
  ServerPlayer* player = nullptr;
  Cell arena;
};

TEST_F(Balance, ALevelOneCharacterOfEveryClassWinsMostDuelsAgainstTheFirstMonsters) {
  const struct {
    const char* species;
    int level;
  } opponents[] = {{"Slime", 1}, {"Slime", 2}, {"Rat", 3}};
  std::ostringstream table;
  table << "| class | monster | wins | time to kill (s) | health left |\n|---|---|---|---|---|\n";
  for (int cls = 0; cls < kClassCount; ++cls) {
    for (const auto& o : opponents) {
      Figures f;
      for (int d = 0; d < duels(); ++d) {
        ServerMonster* m = monsterOf(o.species, o.level);
        ASSERT_NE(m, nullptr) << o.species << " " << o.level;
        ASSERT_GT(m->health(), 0) << m->state();
        double seconds = 0.0, left = 0.0;
        if (duel(cls, *m, seconds, left)) {
          ++f.wins;
          f.killSeconds += seconds;
          f.healthLeft += left;
        }
      }
      table << "| " << ClassName(cls) << " | " << o.species << " " << o.level << " | " << f.wins << "/" << duels()
            << " | " << std::fixed << std::setprecision(1) << (f.wins > 0 ? f.killSeconds / f.wins : 0.0) << " | "
            << std::setprecision(0) << (f.wins > 0 ? 100.0 * f.healthLeft / f.wins : 0.0) << " % |\n";
      if (o.level == 1) {
        EXPECT_GT(f.wins * 2, duels()) << ClassName(cls) << " against " << o.species << " " << o.level;
      }
    }
  }
  std::cout << table.str();
  std::filesystem::path out = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "balance.md";
  std::filesystem::create_directories(out.parent_path());
  std::ofstream(out) << table.str();
}

}  // namespace
