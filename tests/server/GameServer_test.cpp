/*
 * Runs a whole GameServer in the test process and checks its timed saves, its handling of a
 * missing map, identity sign-in and the metrics page. Settings point the database and the shared
 * secrets at a temporary directory, so tests share no files. Time advances through explicit tick
 * calls, which makes save counts and tick counts exact.
 */
#include "server/GameServer.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/IdentityToken.hpp"
#include "platform/IdentityTokenVerifier.hpp"
#include "platform/SharedSecrets.hpp"
#include "server/store/AccountStore.hpp"
#include "server/SignInService.hpp"
#include "server/MapLoadError.hpp"
#include "server/ServerMetrics.hpp"
#include "server/WorldMap.hpp"
#include "TempDir.hpp"

using namespace tessera;

namespace {

ServerSettings TestSettings(const TempDir& dir) {
  ServerSettings s = ServerSettings::Defaults();
  // Port 0 asks the system for any free port, so tests can run beside other servers; httpPort()
  // gives the real number after the start.
  s.httpPort = 0;
  s.tcpPort = 0;
  s.enetPort = 0;
  s.databasePath = dir.file("data/server.db");
  s.saveInterval = 1.0;
  s.sharedSecretsFile = dir.file("config/shared-secrets.json");
  return s;
}

}  // namespace

TEST(GameServer, StartsOnTheBundledWorldAndSavesOnTheIntervalAndAtShutdown) {
  TempDir dir;
  GameServer server(TestSettings(dir));
  int saves = 0;
  // The comma expression counts the call and then returns 1 as the hook's result.
  server.addSaveHook([&](std::int64_t) { return ++saves, 1; });
  server.addSaveHook([](std::int64_t) -> int { throw std::runtime_error("disk full"); });
  server.start();
  EXPECT_GT(server.httpPort(), 0);
  EXPECT_GT(server.world().walkableCount(), 1000u);
  EXPECT_TRUE(server.game().serverActive());
  EXPECT_TRUE(server.accounts().create("accounttest", AccountKind::Guest, GameServer::UnixNow()));

  // Nineteen ticks of 0.05 make 0.95 seconds, just short of the 1.0 second interval; the twentieth
  // completes it.
  for (int i = 0; i < 19; ++i) server.tick(0.05);
  EXPECT_EQ(saves, 0);
  server.tick(0.05);
  EXPECT_EQ(saves, 1) << "one second of ticks";
  EXPECT_TRUE(server.game().log().contains("Save failed: disk full")) << "a failing hook is logged, not fatal";
  server.shutdown();
  EXPECT_EQ(saves, 2) << "shutdown saves once more";
  // A repeated shutdown must not run the save hooks again.
  server.shutdown();
  EXPECT_EQ(saves, 2);
  EXPECT_FALSE(server.game().serverActive());
}

TEST(GameServer, AMissingOrBrokenMapStopsTheStartWithItsName) {
  TempDir dir;
  ServerSettings s = TestSettings(dir);
  // The temporary directory holds no map, so start has to throw, and the message must name the
  // file it wanted.
  s.contentDir = dir.path();
  GameServer server(s);
  try {
    server.start();
    ADD_FAILURE() << "started without a map";
  } catch (const MapLoadError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("world.tmj"));
  }
}

TEST(GameServer, IdentitySignInUsesTheDeploymentsSharedKey) {
  TempDir dir;
  ServerSettings s = TestSettings(dir);
  GameServer server(s);
  server.start();
  // Reads the key from the same file the server uses, so tokens encoded here match what its
  // sign-in expects.
  auto secrets = SharedSecrets::LoadOrCreate(s.sharedSecretsFile, server.game().log());
  ASSERT_TRUE(secrets) << "the server created the shared secrets file";
  IdentityTokenVerifier verifier(secrets->identityKey);

  std::int64_t now = GameServer::UnixNow();
  IdentityToken game{"player@example.com", std::string(IdentityToken::kGoogle), std::string(IdentityToken::kGameAudience), "", now + 600};
  IdentityToken provider = game;
  provider.audience = IdentityToken::kAuthAudience;
  // The typed name differs from the token's address on purpose: the admitted account must take its
  // name from the token.
  LoginRequest request{game.Encode(verifier.key()), "someone_else", "", s.acceptedVersion};
  SignInDecision d = server.signIn().signIn(request, now);
  ASSERT_EQ(d.outcome, SignInOutcome::Admitted) << d.errorText;
  EXPECT_EQ(d.accountName, "player@example.com");

  // Same address, expiry and key as the admitted token; only the audience differs, so the refusal
  // comes from that.
  request.idToken = provider.Encode(verifier.key());
  EXPECT_EQ(server.signIn().signIn(request, now).errorText, SignInService::kIdentityRefused)
      << "a provider token is not a game token";
  IdentityToken forged = game;
  forged.email = "other@example.com";
  // Well formed but signed with another key, so the signature check has to refuse it.
  request.idToken = forged.Encode("not the key");
  EXPECT_EQ(server.signIn().signIn(request, now).errorText, SignInService::kIdentityRefused);
}

TEST(GameServer, ReportsItsHealthOnTheHttpPortForOperators) {
  TempDir dir;
  GameServer server(TestSettings(dir));
  server.start();
  for (int i = 0; i < 3; ++i) server.tick(0.05);
  httplib::Client client("127.0.0.1", server.httpPort());
  auto res = client.Get("/metrics");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), ServerMetrics::kContentType);
  // The newlines on both sides make the match cover a whole line, so a count of 30 would not pass
  // for 3.
  EXPECT_NE(res->body.find("\ntessera_tick_seconds_count 3\n"), std::string::npos) << res->body;
  EXPECT_NE(res->body.find("\ntessera_players 0\n"), std::string::npos) << res->body;
  EXPECT_NE(res->body.find("tessera_tick_seconds{quantile=\"0.99\"}"), std::string::npos);
  auto list = client.Get("/servers.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200) << "the server list still answers beside it";
}
