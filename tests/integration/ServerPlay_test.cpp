// A GameServer in this process on free loopback ports, played by headless clients over TCP and ENet.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/PlayerSessions.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/store/AccountStore.hpp"
#include "server/store/CharacterStore.hpp"
#include "server/SignInService.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/ItemDrop.hpp"
#include "world/Npc.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "world/MovementManager.hpp"
#include "ui/BotBrain.hpp"
#include "ui/ClientApp.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Fixture that owns one server and its clients and moves them by hand: nothing advances unless a
// test calls frame() or until(), or ticks them itself. Commands go out from a client through as(),
// and their effect is then awaited on the client's copy, on the server's object, or on both. The
// settings are a member so that restart() can open the same database again.
class ServerPlay : public ::testing::Test {
 protected:
  ServerPlay() {
    settings.httpPort = 0;
    settings.tcpPort = 0;
    settings.enetPort = 0;
    settings.databasePath = dir.file("data/server.db");
    settings.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(settings);
    server->start();
  }
  // Everyone leaves, the server stops and starts again on the same database.
  void restart() {
    // Destroys the clients, so every HeadlessClient reference a test got before restart() is
    // dangling afterwards, as are pointers to the old server's objects.
    clients.clear();
    server->shutdown();
    // The old server must be gone before the next is built. Assigning the new one directly would
    // construct it while the old one still existed, with both on the same database file.
    server.reset();
    server = std::make_unique<GameServer>(settings);
    server->start();
  }

  // Only opens the connection and runs no frame, so a test can line up several sign-ins, or ones
  // that will be refused. The vector holds pointers, so the returned reference stays good as more
  // clients join. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  HeadlessClient& join(HeadlessClient::Options o) {
    clients.push_back(std::make_unique<HeadlessClient>(o));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(o.enet ? server->enetPort() : server->tcpPort()));
    return c;
  }
  // For sign-ins that should succeed: join() and then frames until the player is in the world,
  // with the server's log in the message on failure.
  HeadlessClient& enter(HeadlessClient::Options o) {
    HeadlessClient& c = join(o);
    EXPECT_TRUE(until([&] { return c.inWorld(); })) << logs();
    return c;
  }

  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  // Runs frames until the condition holds or the time is up. The condition is evaluated
  // repeatedly, so a command sent inside it is sent repeatedly too.
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  // Goes from the client's player to the server's by net id. Call it once the client is in the
  // world; tests check for nullptr before using the result.
  ServerPlayer* serverPlayerOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
  }
  std::string logs() {
    std::string out;
    for (const auto& line : server->game().log().captured()) out += "server: " + line.text + "\n";
    return out;
  }
  // Runs `fn` with the client's Game current, as a command sent from its frame would be.
  template <class F>
  void as(HeadlessClient& c, F fn) {
    Game::Scope scope(c.game());
    fn(*c.player());
  }

  // Declared first so that it is destroyed last, after the server that keeps its files in it.
  TempDir dir;
  ServerSettings settings = ServerSettings::Defaults();
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
};

TEST_F(ServerPlay, AGuestEntersWalksAndComesBackWithItsTokenWhereItLeft) {
  HeadlessClient& c = enter({.account = "walker"});
  ASSERT_FALSE(c.token.empty()) << "a sign-in token for the next time";
  Vector2 start = c.player()->position2D();
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // Somewhere a few cells away that the path search can reach.
  Cell goal{};
  bool found = false;
  // Tries four cells three steps away and takes the first with a path. From (10, 5) these are (13,
  // 5), (7, 5), (10, 8) and (10, 2); an empty path means the cell cannot be reached.
  for (Cell d : {Cell{3, 0}, Cell{-3, 0}, Cell{0, 3}, Cell{0, -3}}) {
    Cell g{Cell::Of(start).x + d.x, Cell::Of(start).y + d.y};
    if (!server->serverWorld().pathFor(*sp, g, false).empty()) {
      goal = g;
      found = true;
      break;
    }
  }
  ASSERT_TRUE(found);
  // Sent again every frame, as a held tap does: the walk goes on all the same.
  ASSERT_TRUE(until([&] {
    as(c, [&](Player& p) { p.CmdSetNewDestination(goal.center()); });
    // Both parts are needed: the cell alone would already match while the player is still moving
    // towards its centre.
    return Cell::Of(c.player()->position2D()) == goal && c.player()->state() == "IDLE";
  })) << logs();
  EXPECT_EQ(Cell::Of(sp->position2D()), goal);

  // Copied before the client goes, to sign in with it and to compare it with the new one later.
  std::string token = c.token;
  c.disconnect();
  // The server has to notice the departure first, since an account that is still online is refused
  // a second sign-in.
  ASSERT_TRUE(until([&] { return server->sessions().online() == 0; }));
  // The token names the account: whatever the account field says, it is the walker who returns.
  HeadlessClient& back = enter({.account = "somebodyelse", .token = token});
  EXPECT_EQ(Cell::Of(back.player()->position2D()), goal);
  EXPECT_NE(back.token, token) << "the token is rotated on use";
}

TEST_F(ServerPlay, ACrowdSigningInAtOnceEntersOverSeveralTicks) {
  // Five more than one tick admits, so the crowd cannot all enter in a single tick if the limit
  // holds.
  constexpr std::size_t kCrowd = PlayerSessions::kEntriesPerTick + 5;
  for (std::size_t i = 0; i < kCrowd; ++i) join({.account = "crowd" + std::to_string(i)});
  // Counts the players that exist in the server's scene, which is what the limit per tick is
  // measured on.
  auto entered = [&] { return server->game().scene().FindObjectsOfType<ServerPlayer>().size(); };
  std::size_t mostInOneTick = 0;
  bool queued = false;
  ASSERT_TRUE(Eventually(
      [&] {
        for (auto& c : clients) {
          if (!c->inWorld()) return false;
        }
        return true;
      },
      [&] {
        // The count is taken around the server's tick alone, so the difference is what that one
        // tick let in: 3 before and 7 after gives 4. It is unsigned, so it relies on no player
        // leaving during the tick. This is why the test uses its own step instead of frame().
        std::size_t before = entered();
        server->tick(0.05);
        mostInOneTick = std::max(mostInOneTick, entered() - before);
        queued = queued || server->sessions().entering() > 0;
        for (auto& c : clients) c->tick(0.05);
      },
      60.0))
      << logs();
  EXPECT_EQ(entered(), kCrowd);
  EXPECT_LE(mostInOneTick, PlayerSessions::kEntriesPerTick);
  // Only logged, not asserted: how many sign-ins reach the server together depends on the sockets'
  // timing, and without a queue the limit above was simply not put to the test.
  if (!queued) GTEST_LOG_(INFO) << "the sign-ins came in apart: no entry had to wait";
}

// A load-test bot keeps what the server says about everything it sees, and the places follow
// the server's steps, but nothing else of those objects runs on it.
TEST_F(ServerPlay, ABareBotClientFollowsWhatItSeesWithoutSimulatingIt) {
  ClientOptions o;
  o.name = "bot";
  o.account = "barebot";
  o.port = server->tcpPort();
  o.bare = true;
  // The bot is a ClientApp and not in the fixture's list, so frame() would not move it. The step
  // below ticks server, bot and brain in that order.
  ClientApp bot(o);
  BotBrain brain(bot);
  ASSERT_TRUE(bot.Connect());
  auto step = [&] {
    server->tick(0.05);
    bot.Tick(0.05);
    brain.Update(0.05);
  };
  // Everything with an Entity that the bot has been told of, except its own player. The list is
  // built afresh on each call, because objects come and go as the bot moves.
  auto others = [&] {
    std::vector<Entity*> seen;
    for (auto& [id, identity] : NetworkClient::Of(bot.game()).spawned().all()) {
      auto* e = identity->gameObject().GetComponent<Entity>();
      if (e != nullptr && !identity->isLocalPlayer()) seen.push_back(e);
    }
    return seen;
  };
  ASSERT_TRUE(Eventually([&] { return bot.inWorld() && !others().empty(); }, step, 20.0)) << logs();
  for (int i = 0; i < 200; ++i) step();  // ten seconds of play: monsters wander, the bot acts
  EXPECT_GT(brain.actions(), 0u);
  // Without these ticks the comparison below would be between the server's present and the bot's
  // slightly older picture of it.
  for (int i = 0; i < 10; ++i) bot.Tick(0.05);  // the server stands still: the bot catches up
  NetworkServer& ns = NetworkServer::Of(server->game());
  for (Entity* m : others()) {
    GameObject& object = m->gameObject();
    for (const auto& c : object.components()) {
      // Only these two kinds may stay enabled: the identity ties the object to the network and the
      // movement manager carries its place. Any other enabled component on a seen entity fails the
      // test.
      const bool kept = dynamic_cast<NetworkIdentity*>(c.get()) != nullptr || dynamic_cast<MovementManager*>(c.get()) != nullptr;
      EXPECT_EQ(c->enabled(), kept) << object.name();
    }
    for (Transform* child : object.transform().children()) EXPECT_FALSE(child->gameObject().activeSelf());
    // The same net id leads to the original on the server, against which health and place are
    // compared.
    NetworkIdentity* onServer = ns.spawned().Find(m->netIdentity()->netId());
    ASSERT_NE(onServer, nullptr);
    Entity* e = onServer->gameObject().GetComponent<Entity>();
    EXPECT_EQ(m->health(), e->health());
    // Health must match exactly, but the place may be up to 1.5 units off.
    EXPECT_LE(Vector2::Distance(BotBrain::PositionOf(*m), e->position2D()), 1.5f) << object.name();
  }
  EXPECT_EQ(bot.localPlayer()->gameObject().GetComponent<Player>()->enabled(), true) << "its own player plays";
}

TEST_F(ServerPlay, SignInRefusalsReachTheClient) {
  // Four sign-ins, each wrong in one way, are opened before the first frame, so they also show
  // that one refusal does not disturb another.
  HeadlessClient& old = join({.account = "oldclient", .version = "0.0.1"});
  HeadlessClient& badName = join({.account = "no spaces allowed"});
  HeadlessClient& badToken = join({.account = "x", .token = std::string(43, 'A')});
  HeadlessClient& otherBuild = join({.account = "salty", .salt = "AnotherSalt12345"});
  ASSERT_TRUE(until([&] {
    // The bad token is recognised by another sign than the rest: the client is told once to clear
    // its token, so no error text is awaited from it.
    return !old.errors.empty() && !badName.errors.empty() && badToken.clearTokens == 1 && !otherBuild.errors.empty();
  })) << logs();
  EXPECT_EQ(old.errors.front(), SignInService::kOutdatedVersion);
  EXPECT_EQ(badName.errors.front(), SignInService::kInvalidAccount);
  EXPECT_EQ(otherBuild.errors.front(), SignInService::kIdentityRefused) << "the proof alone tells builds apart";
  EXPECT_FALSE(old.inWorld() || badName.inWorld() || badToken.inWorld() || otherBuild.inWorld());

  enter({.account = "twice"});
  // The first client came over TCP and this one over ENet, so the account must be held across both
  // transports, not for each one.
  HeadlessClient& again = join({.account = "twice", .enet = true});
  ASSERT_TRUE(until([&] { return !again.errors.empty(); })) << logs();
  EXPECT_EQ(again.errors.front(), SignInService::kAlreadyLoggedIn);
}

TEST_F(ServerPlay, ANewAccountNamesItsCharacterInTheLobbyAndKeepsItAcrossARestart) {
  // Puts the name Aria into use, so that "aRIA" below is refused as taken although its case
  // differs.
  enter({.account = "first", .character = "Aria"});
  // With answerLobby off the client does not name a character by itself, and the test can inspect
  // the lobby and send its own names.
  HeadlessClient& c = join({.account = "newcomer", .answerLobby = false});
  ASSERT_TRUE(until([&] { return c.lobbies == 1; })) << logs();
  // The account is already stored while its player waits in the lobby; only the character is still
  // to be made. The id is a plain number and stays usable after the restart.
  const std::int64_t account = server->accounts().findByName("newcomer")->id;
  EXPECT_TRUE(server->characters().listForAccount(account).empty()) << "nothing is made before it is named";
  HeadlessClient& second = join({.account = "newcomer", .enet = true});
  ASSERT_TRUE(until([&] { return !second.errors.empty(); })) << logs();
  EXPECT_EQ(second.errors.front(), SignInService::kAlreadyLoggedIn) << "the lobby holds the account";

  struct Refusal {
    std::string name;
    const char* answer;
  };
  // The names are refused for a space, for length, for being empty and for being taken. 17
  // characters is one too many, as the 16 accepted further down show.
  const Refusal refusals[] = {
      {"two words", PlayerSessions::kInvalidCharacterName},
      {std::string(17, 'a'), PlayerSessions::kInvalidCharacterName},
      {"", PlayerSessions::kInvalidCharacterName},
      {"aRIA", PlayerSessions::kNameTaken},
  };
  for (const Refusal& r : refusals) {
    for (int i = 0; i < 12; ++i) frame();  // past the lobby's pace
    // Two requests go out in the same moment, yet the count may rise by one only: from 2 errors to
    // 3, not 4. The four frames after the first answer leave time for a second one to show up.
    const std::size_t before = c.errors.size();
    ASSERT_TRUE(c.createCharacter(r.name));
    ASSERT_TRUE(c.createCharacter(r.name)) << "the second of one moment is dropped";
    ASSERT_TRUE(until([&] { return c.errors.size() > before; })) << r.name;
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(c.errors.size(), before + 1) << r.name;
    EXPECT_EQ(c.errors.back(), r.answer) << r.name;
    EXPECT_FALSE(c.disconnected) << "a refused name keeps the connection: " << r.name;
  }
  for (int i = 0; i < 12; ++i) frame();
  // The longest accepted name, 16 characters, made of underscores only, on the same connection
  // that was refused four times.
  ASSERT_TRUE(c.createCharacter(std::string(16, '_')));
  ASSERT_TRUE(until([&] { return c.inWorld(); })) << logs();
  EXPECT_EQ(c.creationsFinished, 1);
  EXPECT_EQ(c.player()->nameShow.get(), std::string(16, '_'));
  for (int i = 0; i < 12; ++i) frame();
  // Sent from inside the world, where the lobby is over. Its return value does not matter; the
  // stored list must still hold one character.
  c.createCharacter("Another");
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(server->characters().listForAccount(account).size(), 1u) << "one character, made once";

  // From here on c and second must not be used, since restart() destroys the clients. The name can
  // now only come from the database.
  restart();
  HeadlessClient& back = enter({.account = "newcomer", .answerLobby = false});
  EXPECT_EQ(back.lobbies, 0) << "a known account goes straight into the world";
  EXPECT_EQ(back.player()->nameShow.get(), std::string(16, '_'));
}

TEST_F(ServerPlay, TargetingAFarNpcWalksThePlayerToACellNextToIt) {
  HeadlessClient& c = enter({.account = "visitor"});
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // The nearest NPC this client sees that is out of reach and has a way to it.
  Entity* npc = nullptr;
  // Skips NPCs already in reach, since those would need no walk, and keeps the closest of the
  // others: with candidates at 9 and 6 units it ends on the one at 6. It is repeated each frame
  // until the client has seen such an NPC.
  auto nearestNpc = [&] {
    float best = 1e9f;
    for (Entity* e : c.game().scene().FindObjectsOfType<Entity>()) {
      const float d = Vector2::Distance(e->position2D(), c.player()->position2D());
      if (e->isNpc() && !Npc::InReach(c.player()->position2D(), e->position2D()) && d < best) {
        npc = e;
        best = d;
      }
    }
    return npc != nullptr;
  };
  ASSERT_TRUE(until(nearestNpc)) << "the village has NPCs near the start";
  as(c, [&](Player& p) { p.CmdSetTarget(npc); });
  ASSERT_TRUE(until([&] {
    // The server's player must have stopped in reach, and the client, which follows later, must
    // have finished its own movement before its position is checked.
    return sp->state() == "IDLE" && Npc::InReach(sp->position2D(), npc->position2D()) && !c.player()->IsMoving();
  })) << logs();
  EXPECT_TRUE(sp->target() != nullptr && sp->target()->isNpc());
  EXPECT_TRUE(Npc::InReach(c.player()->position2D(), npc->position2D())) << "the client sees it arrive where it opens";
  const Vector2 arrived = sp->position2D();

  as(c, [&](Player& p) { p.CmdSetTarget(npc); });  // again, already there: no step
  for (int i = 0; i < 20; ++i) frame();
  // Exact equality on purpose: even a move within the same cell would fail.
  EXPECT_EQ(sp->position2D(), arrived);
}

TEST_F(ServerPlay, KillingAMonsterDropsLootForTheKillerWhoPicksItUp) {
  HeadlessClient& c = enter({.account = "hunter"});
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // The nearest monster is brought next to the player, weak enough to fall at the first hit.
  ServerMonster* monster = nullptr;
  for (auto& [id, identity] : NetworkServer::Of(server->game()).spawned().all()) {
    // Each match replaces the one before, so the last monster in the table is used. Which one it
    // is does not matter, as it is moved to the player next.
    if (auto* m = identity->gameObject().GetComponent<ServerMonster>()) monster = m;
  }
  ASSERT_NE(monster, nullptr);
  // The neighbour with x one higher, so (10, 5) gives (11, 5). The test needs that cell to be
  // walkable, hence the check before anything is placed there.
  Cell beside{Cell::Of(sp->position2D()).x + 1, Cell::Of(sp->position2D()).y};
  ASSERT_TRUE(server->world().isWalkable(beside));
  {
    Game::Scope scope(server->game());
    // The world and the monster's movement manager are both given the new cell, so that neither
    // goes on from the old one.
    server->serverWorld().place(*monster, beside);
    monster->movementManager->Warp(beside.center());
    monster->setHealth(1);
    monster->missMin = 0;
  }
  sp->missMin = 0;
  std::uint32_t monsterId = monster->netIdentity()->netId();
  // The target command takes the client's own copy of the monster, so the client must have been
  // told of it first.
  ASSERT_TRUE(until([&] { return c.client().spawned().Find(monsterId) != nullptr; })) << logs();
  Entity* seen = c.client().spawned().Find(monsterId)->gameObject().GetComponent<Entity>();
  std::int64_t goldBefore = sp->gold();
  as(c, [&](Player& p) { p.CmdSetTarget(seen); });
  // Waits for the server to hold the target before the skill is used, so the skill cannot be
  // handled without one.
  ASSERT_TRUE(until([&] { return sp->target() == monster; })) << logs();
  as(c, [&](Player& p) { p.CmdUseSkill(0); });
  ASSERT_TRUE(until([&] { return monster->state() == "DEAD"; })) << logs();
  const Experience normal = sp->syncToOwner()->experienceSkillList[0];
  // Either sign will do, because a gained level may leave little or no experience counted towards
  // the next.
  EXPECT_TRUE(normal.experience > 0 || normal.level > 1) << "the kill is worth experience";

  // The gold lies on the ground for the killer.
  ItemDrop* gold = nullptr;
  ASSERT_TRUE(until([&] {
    for (auto& [id, identity] : c.client().spawned().all()) {
      if (auto* d = identity->gameObject().GetComponent<ItemDrop>(); d != nullptr && identity->gameObject().name() == "Gold") gold = d;
    }
    return gold != nullptr;
  })) << logs();
  // The drop is reserved by net id, and it must be the killer's.
  EXPECT_EQ(gold->playerAttribution(), sp->netIdentity()->netId());
  NetworkIdentity* goldId = gold->netIdentity();
  as(c, [&](Player& p) { p.CmdItemPickup(goldId); });
  ASSERT_TRUE(until([&] { return sp->gold() > goldBefore; })) << logs();
  // The server's gold has already risen; this waits for the new amount to reach the client as
  // well.
  ASSERT_TRUE(until([&] { return c.player()->gold() == sp->gold(); }));
}

TEST_F(ServerPlay, ADeadPlayerRespawnsAtARespawnPointWithFullHealth) {
  HeadlessClient& c = enter({.account = "mortal", .enet = true});
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  {
    Game::Scope scope(server->game());
    // Sets the health directly on the server, so the test needs no fight. The client must then
    // learn of the death by itself.
    sp->setHealth(0);
  }
  ASSERT_TRUE(until([&] { return c.player()->state() == "DEAD"; })) << logs();
  as(c, [&](Player& p) { p.CmdRespawn(); });
  // One second, enough for the early request to arrive and be turned down.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(sp->state(), "DEAD") << "not before the respawn timer";
  // The timer is a point on the server's clock, not a remaining time, so it is compared with
  // time(). Asking again only makes sense once it has passed.
  ASSERT_TRUE(until([&] { return sp->timerRespawn() <= NetworkServer::Of(server->game()).time(); }, 30.0));
  as(c, [&](Player& p) { p.CmdRespawn(); });
  ASSERT_TRUE(until([&] { return c.player()->state() == "IDLE" && c.player()->health() == c.player()->healthMax(); }))
      << logs();
}

TEST_F(ServerPlay, SprintClassAndPvpCommandsChangeWhatTheClientSees) {
  HeadlessClient& c = enter({.account = "sprinter"});
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // Taken before the sprint as the measure for both checks: faster while it lasts, and equal again
  // when it ends.
  float walking = sp->speed();
  as(c, [](Player& p) { p.CmdSprint(); });
  ASSERT_TRUE(until([&] { return c.player()->inSprint.get(); })) << logs();
  EXPECT_GT(c.player()->speed(), walking);
  // Exactly one sprint has been paid for out of a full bar.
  EXPECT_EQ(sp->syncToOwner()->stamina.get(), Player::kMaxStamina - sp->countStamina);
  ASSERT_TRUE(until([&] { return !c.player()->inSprint.get(); }, 10.0)) << "a sprint ends";
  EXPECT_FLOAT_EQ(c.player()->speed(), walking);

  as(c, [](Player& p) { p.CmdSetClass(2); });
  ASSERT_TRUE(until([&] { return c.player()->currentClass.get() == 2; })) << logs();
  // One second between commands here and below, so that each is judged by its own rule and not
  // dropped for following too closely.
  for (int i = 0; i < 20; ++i) frame();  // past the throttle
  as(c, [](Player& p) { p.CmdChangePvpState(); });
  ASSERT_TRUE(until([&] { return c.player()->syncToOwner()->pvpState.get() == 1; })) << logs();
  for (int i = 0; i < 20; ++i) frame();
  // Makes sure the refusal below is tested where it applies; outside the village the timer check
  // would prove nothing.
  ASSERT_TRUE(sp->inVillageArea()) << "the start point lies in the village";
  as(c, [](Player& p) { p.CmdActivePvp(); });
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(sp->pvpTimer(), 0.0) << "no PvP inside the village";
}

TEST_F(ServerPlay, PickUpTakesOnlyNearDropsOfTheOwnerOrOfAnyoneIntoTheBag) {
  HeadlessClient& c = enter({.account = "looter"});
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  ASSERT_EQ(sp->inventory.size(), 24u) << "a new character carries the small bag";
  Cell here = ServerWorld::cellOf(*sp);
  // Puts an item on the ground as the server would. Name, amount and owner are set before Spawn,
  // so they are in place when the object is announced to clients. The returned net id is read
  // after Spawn and is how the client's copy is found.
  auto drop = [&](const char* item, std::uint32_t owner, Cell at) {
    Game::Scope scope(server->game());
    Vector2 p = at.center();
    GameObject& o = *server->game().scene().Instantiate("Item", Vector3(p.x, p.y, 0.0f));
    o.setName(item);
    o.GetComponent<ItemDrop>()->setAmount(1);
    o.GetComponent<ItemDrop>()->setPlayerAttribution(owner);
    NetworkServer::Of(server->game()).Spawn(o);
    return o.GetComponent<NetworkIdentity>()->netId();
  };
  auto swordsHeld = [&] {
    int n = 0;
    // Adds up amounts, not slots: stacks of 1 and 2 swords count as 3. The amount is checked as
    // well, so an emptied slot adds nothing.
    for (const ItemSlot& s : c.player()->inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode("Sword1") ? s.amount : 0;
    return n;
  };
  const int before = swordsHeld();  // the starter kit's
  std::uint32_t mine = drop("Sword1", sp->netIdentity()->netId(), here);
  // The owner is an id other than this player's, and the drop lies underfoot, so only the
  // reservation can stop the pick-up.
  std::uint32_t theirs = drop("Bow1", sp->netIdentity()->netId() + 1000, here);
  // Owner 0 means anyone may take it, and it lies ten cells away, so only the distance can stop
  // the pick-up.
  std::uint32_t far = drop("Wand1", 0, {here.x + 10, here.y});
  ASSERT_TRUE(until([&] {
    return c.client().spawned().Find(mine) && c.client().spawned().Find(far) && c.client().spawned().Find(theirs);
  })) << logs();
  // All three are asked for alike, so the difference in outcome comes from the server's rules.
  for (std::uint32_t id : {mine, theirs, far}) {
    NetworkIdentity* seen = c.client().spawned().Find(id);
    as(c, [&](Player& p) { p.CmdItemPickup(seen); });
  }
  ASSERT_TRUE(until([&] { return c.client().spawned().Find(mine) == nullptr; })) << logs();
  // The allowed drop is already gone; half a second more gives the other two requests time to take
  // effect if they were wrongly granted.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_NE(c.client().spawned().Find(theirs), nullptr) << "reserved for another player";
  EXPECT_NE(c.client().spawned().Find(far), nullptr) << "out of reach";
  EXPECT_EQ(swordsHeld(), before + 1);
}

}  // namespace
