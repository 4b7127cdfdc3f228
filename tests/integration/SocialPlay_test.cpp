// Chat, parties, guilds and friend lists on a GameServer in this process, played by headless
// clients over TCP, and what of it survives a restart of the server.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/PlayerSessions.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "server/social/PartyRewards.hpp"
#include "server/social/ServerSocial.hpp"
#include "social/GuildCommands.hpp"
#include "social/PartyCommands.hpp"
#include "social/PlayerChat.hpp"
#include "social/SocialRegistry.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Plays the social features end to end: headless clients send commands over TCP to a GameServer in
// the same process, and the tests check what the clients and the server then hold. Server and
// clients advance when frame() ticks them, so the effect of a command has to be awaited with
// until() or given time with frames(). A test enters its accounts first, acts through as() or
// say(), and reads server state through serverPlayerOf(). The database lies in a temporary folder
// that outlasts the server object, which is how a restart can show what was stored.
class SocialPlay : public ::testing::Test {
 protected:
  SocialPlay() { startServer(); }

  // Port 0 lets the system pick a free port, so runs side by side do not collide; enter() asks the
  // server which port it got. Called again by restartServer(), this opens the same database file,
  // because dir is unchanged.
  void startServer() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }
  // The sessions are run down to zero while the old server still ticks, so it handles the players'
  // leaving itself. The reset comes before startServer() because the assignment there would build
  // the new server while the old one still had the database open. References from enter() and
  // ServerPlayer pointers taken earlier dangle after this call.
  void restartServer() {
    for (auto& c : clients) c->disconnect();
    until([&] { return server->sessions().online() == 0; });
    clients.clear();
    server.reset();
    startServer();
  }

  // The returned reference survives later calls: when the vector grows it moves the unique_ptrs,
  // not the clients they own.
  HeadlessClient& enter(const std::string& account) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); })) << logs();
    return c;
  }
  // The server ticks first, so a client can read its answer in the same frame, while a command
  // sent by a client waits for the next one. At 0.05 s a step, 20 frames make one second of game
  // time.
  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Matches the two copies of a player by netId. The client must be in the world, since its player
  // is dereferenced; the result is null once the server has no such object spawned.
  ServerPlayer* serverPlayerOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
  }
  std::string logs() {
    std::string out;
    for (const auto& line : server->game().log().captured()) out += "server: " + line.text + "\n";
    return out;
  }
  // Holds a scope on the client's game while fn runs, so the call is made as that client and not
  // as the server that shares the process.
  template <class F>
  void as(HeadlessClient& c, F fn) {
    Game::Scope scope(c.game());
    fn(*c.player());
  }
  void say(HeadlessClient& c, const std::string& text, ChatType channel = ChatType::generalChanel) {
    as(c, [&](Player& p) { p.GetComponent<PlayerChat>()->OnSubmit(text, channel); });
  }
  ChatLog& chatOf(HeadlessClient& c) { return SocialRegistry::of(c.game()).chat; }
  // Compares the whole message, so a line that arrives cut or with added text does not count as
  // heard.
  bool heard(HeadlessClient& c, ChatType channel, const std::string& text) {
    for (const ChatMessage& m : chatOf(c).lines(channel)) {
      if (m.message == text) return true;
    }
    return false;
  }
  std::uint32_t idOf(HeadlessClient& c) { return c.player()->id.get(); }
  // General chat reaches those who see the speaker: both must have the other's player.
  bool seesEachOther(HeadlessClient& a, HeadlessClient& b) {
    // Looks up each player's netId in the other client's spawned objects; one direction alone
    // would not be enough for a test in which both speak.
    return a.client().spawned().Find(b.player()->netIdentity()->netId()) != nullptr &&
           b.client().spawned().Find(a.player()->netIdentity()->netId()) != nullptr;
  }

  // Members are destroyed in reverse order: the clients go first, then the server, and the folder
  // with the open database last.
  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
};

TEST_F(SocialPlay, ChatReachesWhoItShouldAndWhispersFindTheirName) {
  HeadlessClient& a = enter("alice");
  HeadlessClient& b = enter("bob");
  std::string bobName = serverPlayerOf(b)->name();
  ASSERT_TRUE(until([&] { return seesEachOther(a, b); }));
  say(a, "hello everyone");
  ASSERT_TRUE(until([&] { return heard(b, ChatType::generalChanel, "hello everyone"); })) << logs();
  EXPECT_TRUE(heard(a, ChatType::generalChanel, "hello everyone")) << "the speaker sees its own line";

  say(a, "/w " + bobName + " a secret for you");
  ASSERT_TRUE(until([&] { return heard(b, ChatType::privateChanel, "a secret for you"); })) << logs();
  ASSERT_TRUE(until([&] { return heard(a, ChatType::privateChanel, "a secret for you"); })) << "the echo";

  say(a, "/w Nobody_Here hi");
  ASSERT_TRUE(until([&] { return heard(a, ChatType::privateChanel, "Nobody is called Nobody_Here."); })) << logs();

  // The party channel is the server's to check: outside a party nobody hears it.
  say(a, "party only", ChatType::partyChanel);
  ASSERT_TRUE(until([&] { return heard(a, ChatType::generalChanel, "You are not in a party."); }));
  // The refusal has already reached the speaker, so the server has dealt with the line by now and
  // a plain check will do.
  EXPECT_FALSE(heard(b, ChatType::partyChanel, "party only"));

  // A line longer than the chat allows arrives cut.
  say(a, std::string(100, 'x'));
  ASSERT_TRUE(until([&] { return heard(b, ChatType::generalChanel, std::string(PlayerChat::kMaxLength, 'x')); }));
}

TEST_F(SocialPlay, APartyFormsSharesAKillAndPassesTheLeadWhenTheMasterLeaves) {
  HeadlessClient& a = enter("leader");
  HeadlessClient& b = enter("second");
  HeadlessClient& c = enter("third");
  as(a, [&](Player& p) { PartyCommands::CmdPartyInvite(p, idOf(b)); });
  ASSERT_TRUE(until([&] { return b.player()->partyInviteFrom.get() == idOf(a); })) << logs();
  as(b, [&](Player& p) { PartyCommands::CmdPartyInviteAccept(p); });
  ASSERT_TRUE(until([&] { return PartyCommands::InParty(*a.player()) && PartyCommands::InParty(*b.player()); }));
  EXPECT_EQ(b.player()->partyInviteFrom.get(), 0u);

  // A second invitation within the wait is dropped, and the wait starts again.
  as(a, [&](Player& p) { PartyCommands::CmdPartyInvite(p, idOf(c)); });
  // Nothing arrives when a command is dropped, so there is no event to wait for; 10 frames give it
  // half a second of game time to show up wrongly.
  frames(10);
  EXPECT_EQ(c.player()->partyInviteFrom.get(), 0u);
  // The wait is measured on the server's clock, so the test compares against that clock and not
  // against a client's.
  ASSERT_TRUE(until([&] { return server->game().clock().time() > serverPlayerOf(a)->nextRiskyActionTime.get(); }));
  as(a, [&](Player& p) { PartyCommands::CmdPartyInvite(p, idOf(c)); });
  ASSERT_TRUE(until([&] { return c.player()->partyInviteFrom.get() == idOf(a); })) << logs();
  as(c, [&](Player& p) { PartyCommands::CmdPartyInviteAccept(p); });
  ASSERT_TRUE(until([&] { return PartySystem::Size(c.player()->party.get()) == 3; })) << logs();

  // Party chat reaches the members only.
  say(b, "members only", ChatType::partyChanel);
  ASSERT_TRUE(until([&] { return heard(c, ChatType::partyChanel, "members only"); })) << logs();

  // The experience of a kill is shared with the members who are near.
  ServerPlayer* sa = serverPlayerOf(a);
  ServerPlayer* sb = serverPlayerOf(b);
  auto experience = [](ServerPlayer* p) { return p->syncToOwner()->experienceSkillList[0].experience; };
  std::int64_t before = experience(sb);
  {
    // This calls the server's code directly instead of sending a command, so the test has to set
    // the server's game as the current one itself.
    Game::Scope scope(server->game());
    PartyRewards::CreditExperience(*sa, 30);
  }
  EXPECT_GT(experience(sb), before) << "b is in sight of the killer";

  // The master leaves the world: the next member leads the party.
  a.disconnect();
  ASSERT_TRUE(until([&] { return PartySystem::Size(b.player()->party.get()) == 2; })) << logs();
  // No second wait is needed: size and master are read from the same synced party value, so they
  // change together.
  EXPECT_EQ(PartySystem::Master(b.player()->party.get()), idOf(b));
}

TEST_F(SocialPlay, GuildsAndListsPersistAcrossARestartAndIgnoredPlayersAreSilenced) {
  HeadlessClient& a = enter("founder");
  HeadlessClient& b = enter("recruit");
  HeadlessClient& c = enter("pest");
  ServerPlayer* sa = serverPlayerOf(a);
  // The ids and the name are copied out because the clients they come from are gone after the
  // restart. recruitId is used again then, so the test also relies on the account coming back with
  // the same player id.
  std::uint32_t recruitId = idOf(b);
  std::uint32_t pestId = idOf(c);
  std::string pestName = serverPlayerOf(c)->name();

  as(a, [&](Player& p) { GuildCommands::CmdCreateGuild(p, "Wolves"); });
  frames(10);
  EXPECT_FALSE(GuildCommands::InGuild(*a.player())) << "a guild costs gems the founder does not have";
  {
    Game::Scope scope(server->game());
    sa->coins.set(1000);
  }
  as(a, [&](Player& p) { GuildCommands::CmdCreateGuild(p, "Wolves"); });
  ASSERT_TRUE(until([&] { return a.player()->guild.get() == "Wolves"; })) << logs();
  EXPECT_EQ(a.player()->guildRank.get(), static_cast<std::uint32_t>(GuildRank::Master));
  // The foundation costs 900: 1000 coins were set, and 100 are left.
  EXPECT_EQ(sa->coins.get(), 100);

  as(a, [&](Player& p) { GuildCommands::CmdGuildInvite(p, recruitId); });
  ASSERT_TRUE(until([&] { return b.player()->syncToOwner()->guildInviteFrom.get() == "Wolves"; })) << logs();
  as(b, [&](Player& p) { GuildCommands::CmdGuildInviteAccept(p); });
  ASSERT_TRUE(until([&] { return b.player()->guild.get() == "Wolves"; })) << logs();
  as(a, [&](Player& p) { GuildCommands::CmdGuildPromote(p, recruitId); });
  ASSERT_TRUE(until([&] { return b.player()->guildRank.get() == static_cast<std::uint32_t>(GuildRank::Vice); }));
  ASSERT_TRUE(until([&] { return SocialRegistry::of(b.game()).roster.members.size() == 2; })) << "the roster";

  // The recruit ignores the pest: its lines and its party invitations no longer reach it.
  as(b, [&](Player& p) { GuildCommands::CmdAddIgnore(p, pestId); });
  // Waiting for the first entry before sending the second fixes the order of the list: the ignored
  // pest is entry 0, which the check after the restart reads.
  ASSERT_TRUE(until([&] { return b.player()->syncToOwner()->friendList.size() == 1; })) << logs();
  as(b, [&](Player& p) { GuildCommands::CmdAddFriend(p, idOf(a)); });
  ASSERT_TRUE(until([&] { return b.player()->syncToOwner()->friendList.size() == 2; })) << logs();
  ASSERT_TRUE(until([&] { return seesEachOther(a, b) && seesEachOther(b, c); }));
  say(c, "buy my stuff");
  say(a, "welcome");
  // The pest spoke first, so once the founder's later line has arrived the pest's line has had its
  // chance too; the 5 extra frames add a margin.
  ASSERT_TRUE(until([&] { return heard(b, ChatType::generalChanel, "welcome"); })) << logs();
  frames(5);
  EXPECT_FALSE(heard(b, ChatType::generalChanel, "buy my stuff"));
  as(c, [&](Player& p) { PartyCommands::CmdPartyInvite(p, recruitId); });
  frames(10);
  EXPECT_EQ(b.player()->partyInviteFrom.get(), 0u);

  restartServer();
  // New references are needed here, because restartServer() destroyed the clients behind a, b and
  // c.
  HeadlessClient& a2 = enter("founder");
  HeadlessClient& b2 = enter("recruit");
  ASSERT_TRUE(until([&] { return b2.player()->guild.get() == "Wolves" && a2.player()->guild.get() == "Wolves"; }))
      << logs();
  EXPECT_EQ(b2.player()->guildRank.get(), static_cast<std::uint32_t>(GuildRank::Vice));
  EXPECT_EQ(a2.player()->guildRank.get(), static_cast<std::uint32_t>(GuildRank::Master));
  ASSERT_TRUE(until([&] { return b2.player()->syncToOwner()->friendList.size() == 2; })) << logs();
  const Friend& ignored = b2.player()->syncToOwner()->friendList[0];
  EXPECT_TRUE(ignored.ignored);
  EXPECT_EQ(ignored.name, pestName);
  EXPECT_EQ(serverPlayerOf(a2)->coins.get(), 100) << "the price stays paid";

  // The master hands the guild over and may then leave it.
  as(a2, [&](Player& p) { GuildCommands::CmdLeaveGuild(p); });
  // A master's request to leave is refused, which leaves nothing to wait for, so the test gives it
  // 5 frames and checks that the guild is unchanged.
  frames(5);
  EXPECT_EQ(a2.player()->guild.get(), "Wolves");
  as(a2, [&](Player& p) { GuildCommands::CmdGuildHandOver(p, recruitId); });
  // The new rank must have arrived before the old master asks to leave, or the request could be
  // refused as the first one was.
  ASSERT_TRUE(until([&] { return b2.player()->guildRank.get() == static_cast<std::uint32_t>(GuildRank::Master); }));
  as(a2, [&](Player& p) { GuildCommands::CmdLeaveGuild(p); });
  ASSERT_TRUE(until([&] { return a2.player()->guild.get().empty(); })) << logs();
}

TEST_F(SocialPlay, AFlooderIsLimitedThenDisconnectedWhileOthersPlayOn) {
  HeadlessClient& flooder = enter("flooder");
  HeadlessClient& calm = enter("calm");
  // Sends one line per frame, at most 200 lines in 10 seconds of game time, and stops as soon as
  // the client notices that it was cut off.
  for (int i = 0; i < 200 && !flooder.disconnected; ++i) {
    say(flooder, "spam " + std::to_string(i));
    frame();
  }
  ASSERT_TRUE(until([&] { return flooder.disconnected || server->sessions().online() == 1; })) << logs();
  int seen = 0;
  // rfind with position 0 is a prefix test, and its true or false is added as 1 or 0, so this
  // counts the flooder's lines that got through to the other player.
  for (const ChatMessage& m : chatOf(calm).lines(ChatType::generalChanel)) seen += m.message.rfind("spam", 0) == 0;
  EXPECT_LE(seen, 10) << "the bucket lets a handful through";
  say(calm, "still here");
  ASSERT_TRUE(until([&] { return heard(calm, ChatType::generalChanel, "still here"); })) << logs();
}

}  // namespace
