#include "net/UILogin.hpp"

#include <gtest/gtest.h>

#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "net/ListServer.hpp"
#include "net/SignInWorld.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "platform/Crypto.hpp"

namespace tessera::test {
namespace {

void DropAllConnections(SignInWorld& w) {
  Game::Scope scope(*w.server);
  NetworkServer& s = NetworkServer::Of(*w.server);
  for (const auto& [id, c] : s.connections()) s.Disconnect(*c);
}

// The whole road of a phone player: the list from the web host, a guest sign-in, the token kept
// in secure storage, the world, a lost connection and the way back in with the token alone.
TEST(UILoginRoad, GuestSignInTokenWorldDropAndReconnectWithToken) {
  ListServer list;
  SignInWorld w({.platform = DevicePlatform::Android, .listUrl = list.url()});
  list.set(w.ListBody("Alpha"));
  ASSERT_TRUE(w.TickUntil([&] { return w.login->listDownloaded(); }));
  Game::Scope scope(*w.client);
  EXPECT_EQ(UILogin::serverSelected(), "127.0.0.1");
  ASSERT_EQ(w.manager->serverList.size(), 1u);
  EXPECT_EQ(w.manager->serverList[0].name, "Alpha");
  EXPECT_FALSE(NetworkClient::Of(*w.client).active()) << "no token: nothing connects by itself";

  w.login->GuestLogin();
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  ASSERT_EQ(w.loginsSeen.size(), 1u);
  EXPECT_EQ(w.loginsSeen[0].account, "accounttest");
  EXPECT_EQ(w.loginsSeen[0].idToken, "");
  EXPECT_EQ(w.loginsSeen[0].password, Crypto::PasswordProof("", "TesseraLocalSalt", "accounttest"));
  const std::optional<std::string> token = w.store->token();
  ASSERT_TRUE(token.has_value());
  EXPECT_FALSE(token->empty());
  EXPECT_EQ(w.manager->authenticator().loginTokenId, *token);
  EXPECT_FALSE(w.client->preferences().HasKey("SignInToken")) << "the token never goes into preferences";
  EXPECT_FALSE(w.client->log().contains(*token)) << "nor into the log";
  EXPECT_FALSE(w.login->panel->activeSelf()) << "the screen hides in the world";

  DropAllConnections(w);
  // The screen reconnects in the very frame the loss is noticed.
  ASSERT_TRUE(w.TickUntil([&] { return w.loginsSeen.size() == 2 && w.InWorld(); })) << w.Logs();
  ASSERT_EQ(w.loginsSeen.size(), 2u);
  EXPECT_EQ(w.loginsSeen[1].idToken, *token) << "the reconnection presents the sign-in token";
  EXPECT_EQ(w.client->preferences().GetString("LastServer"), "127.0.0.1");
  EXPECT_EQ(UILogin::serverName(), "Alpha");
  const auto& hooks = w.manager->hooksRun;
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnClientConnect_"), 2);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnClientDisconnect_"), 1);
}

}  // namespace
}  // namespace tessera::test
