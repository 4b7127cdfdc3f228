/*
 * Drives the sign-in screen from outside, through its buttons and methods, and checks what the
 * player sees, what the server received and what the device stored. The server list comes from a
 * loopback ListServer, the game server from SignInWorld, and frames advance only when a test
 * ticks. UILoginTest is the common fixture, and its subclasses change the platform or leave the
 * screen uncreated. Tests usually serve a list, wait for the download, act on the screen and then
 * tick until the player is in the world. Tokens and preferences that stand for an earlier run are
 * planted before the first tick.
 */
#include "net/UILogin.hpp"

#include <gtest/gtest.h>

#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "net/ListServer.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/SignInWorld.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "net/ServerListDocument.hpp"
#include "platform/Crypto.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera::test {
namespace {

// Closes the connections from the server's side, so the client meets a loss it did not ask for,
// unlike SignOut.
void DropAllConnections(SignInWorld& w) {
  Game::Scope scope(*w.server);
  NetworkServer& s = NetworkServer::Of(*w.server);
  for (const auto& [id, c] : s.connections()) s.Disconnect(*c);
}

// The whole road of a phone player: the list from the web host, a guest sign-in, the token kept
// in secure storage, the world, a lost connection and the way back in with the token alone.
class UILoginRoad : public ::testing::TestWithParam<bool> {};

TEST_P(UILoginRoad, GuestSignInTokenWorldDropAndReconnectWithToken) {
  ListServer list;
  SignInWorld w({.platform = DevicePlatform::Android, .listUrl = list.url(), .tcp = GetParam()});
  // The body names the world's port, so it can be written only once the constructor has the server
  // listening.
  list.set(w.ListBody("Alpha"));
  ASSERT_TRUE(w.TickUntil([&] { return w.login->listDownloaded(); }));
  // Held to the end of the test: static accessors such as UILogin::serverSelected take no game and
  // depend on the current one. The scopes opened inside Tick nest within this one.
  Game::Scope scope(*w.client);
  EXPECT_EQ(UILogin::serverSelected(), "127.0.0.1");
  ASSERT_EQ(w.manager->serverList.size(), 1u);
  EXPECT_EQ(w.manager->serverList[0].name, "Alpha");
  EXPECT_FALSE(NetworkClient::Of(*w.client).active()) << "no token: nothing connects by itself";

  w.login->GuestLogin();
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  ASSERT_EQ(w.loginsSeen.size(), 1u);
  EXPECT_EQ(w.loginsSeen[0].account, "accounttest") << "this device's guest account";
  EXPECT_EQ(w.loginsSeen[0].idToken, "");
  EXPECT_EQ(w.loginsSeen[0].password, Crypto::PasswordProof("", "TesseraLocalSalt", "accounttest"));
  const std::optional<std::string> token = w.store->token();
  // An ASSERT rather than an EXPECT, since the lines below dereference the token.
  ASSERT_TRUE(token.has_value());
  EXPECT_FALSE(token->empty());
  EXPECT_EQ(w.manager->authenticator().loginTokenId, *token);
  EXPECT_FALSE(w.client->preferences().HasKey("SignInToken")) << "the token never goes into preferences";
  EXPECT_FALSE(w.client->log().contains(*token)) << "nor into the log";
  EXPECT_FALSE(w.login->panel->activeSelf()) << "the screen hides in the world";

  // InWorld can still be true right after the drop, before the client has noticed it. The wait
  // below therefore also asks for a second login, which only a real reconnection produces.
  DropAllConnections(w);
  // The screen reconnects in the very frame the loss is noticed.
  ASSERT_TRUE(w.TickUntil([&] { return w.loginsSeen.size() == 2 && w.InWorld(); })) << w.Logs();
  ASSERT_EQ(w.loginsSeen.size(), 2u);
  EXPECT_EQ(w.loginsSeen[1].idToken, *token) << "the reconnection presents the sign-in token";
  EXPECT_EQ(w.client->preferences().GetString("LastServer"), "127.0.0.1");
  EXPECT_EQ(UILogin::serverName(), "Alpha");
  EXPECT_EQ(PlayerRegistry::of(*w.client).chosenServerName, "Alpha") << "the player's arrival popup names it";
  const auto& hooks = w.manager->hooksRun;
  // Two connects, the guest sign-in and the return, against a single loss. The recorder writes
  // "OnClientConnect_(null)" for a null connection, so this count also shows that both calls were
  // given one.
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnClientConnect_"), 2);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "OnClientDisconnect_"), 1);
}

// Runs the whole road once per transport. The name generator makes the cases readable, as in
// Transports/UILoginRoad.GuestSignInTokenWorldDropAndReconnectWithToken/Tcp.
INSTANTIATE_TEST_SUITE_P(Transports, UILoginRoad, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "InMemory"; });

}  // namespace
}  // namespace tessera::test

namespace tessera::test {
namespace {

// A phone (unless asked otherwise) whose list comes from a loopback web host.
class UILoginTest : public ::testing::Test {
 protected:
  // Reads list.url() while building w, which works because list is declared before w and members
  // are initialised in declaration order.
  explicit UILoginTest(DevicePlatform platform = DevicePlatform::Android, bool createLogin = true)
      : w({.platform = platform, .listUrl = list.url(), .createLogin = createLogin}) {}

  void Serve(std::vector<ServerInfo> servers) { list.set(ServerListDocument::Write(servers)); }
  ServerInfo Here(std::string name, std::string ip = "127.0.0.1", int restriction = 0) const {
    return {std::move(name), std::move(ip), std::to_string(w.port), restriction};
  }
  // Stops at a finished download or at an error text, so tests of bad documents can use it too. A
  // failed ASSERT in here leaves only this helper; the calling test goes on.
  void StartAndDownload() {
    ASSERT_TRUE(w.TickUntil([&] { return w.login->listDownloaded() || !w.login->errorText->text.empty(); }));
  }
  NetworkClient& client() { return NetworkClient::Of(*w.client); }
  // Goes straight to the client's own shared state, so callers need no Game::Scope.
  std::string& selected() { return w.client->service<UILoginShared>().serverSelected; }
  const std::string& progress() const { return w.login->textLogin->text; }
  // Plants a sign-in token as if an earlier run had left it. It is issued by the same check the
  // server uses, so the server can accept it. Call it before the first tick, as the screen may act
  // on a held token by itself.
  void HoldToken() {
    Game::Scope scope(*w.client);
    w.store->Store("SignInToken", w.check->IssueToken("accounttest"));
  }

  ListServer list;
  SignInWorld w;
};

TEST_F(UILoginTest, RememberedServerMissingFromTheListSelectsTheFirst) {
  w.client->preferences().SetString("LastServer", "gone.example.org");
  Serve({Here("Alpha"), Here("Beta", "localhost")});
  StartAndDownload();
  EXPECT_EQ(selected(), "127.0.0.1");
  ASSERT_EQ(w.manager->serverList.size(), 2u);
  EXPECT_EQ(w.manager->serverList[1].name, "Beta");
}

TEST_F(UILoginTest, RememberedServerInTheListStaysSelected) {
  // The remembered value is an address, not a name. It matches the second entry, so the result
  // cannot be mistaken for the fallback to the first one.
  w.client->preferences().SetString("LastServer", "localhost");
  Serve({Here("Alpha"), Here("Beta", "localhost")});
  StartAndDownload();
  EXPECT_EQ(selected(), "localhost");
}

TEST_F(UILoginTest, EmptyListKeepsTheSelectionAndNeverConnects) {
  // On a phone a held token is enough to connect unasked, so the empty list is what must prevent
  // it here. The ten extra frames give a wrong attempt time to show.
  HoldToken();
  w.client->preferences().SetString("LastServer", "127.0.0.1");
  list.set(R"({"server":[]})");
  StartAndDownload();
  w.Tick(10);
  EXPECT_TRUE(w.manager->serverList.empty());
  EXPECT_EQ(selected(), "127.0.0.1");
  EXPECT_FALSE(client().active());
  EXPECT_TRUE(w.loginsSeen.empty());
}

TEST_F(UILoginTest, HeldTokenOnAPhoneSignsInByItselfToTheRememberedServer) {
  HoldToken();
  w.client->preferences().SetString("LastServer", "localhost");
  Serve({Here("Alpha"), Here("Beta", "localhost")});
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  EXPECT_EQ(w.manager->networkAddress, "localhost");
  EXPECT_EQ(w.client->service<UILoginShared>().serverName, "Beta");
  EXPECT_FALSE(w.login->panel->activeSelf());
  // activeSelf ignores the parents, so either object may have its own flag set; what must not
  // happen is both at once, which would leave the button showing in its panel.
  EXPECT_FALSE(w.login->buttonGoogleSignIn->activeSelf() && w.login->panelSignIn->activeSelf());
}

TEST_F(UILoginTest, TokenHeldShowsTheAutomaticPanelAndHidesTheProviderButton) {
  HoldToken();
  list.set(R"({"server":[]})");  // nothing to connect to: the screen stays
  StartAndDownload();
  w.Tick(2);
  EXPECT_TRUE(w.login->panel->activeSelf());
  EXPECT_TRUE(w.login->panelSignIn->activeSelf());
  w.Tick();
  EXPECT_FALSE(w.login->buttonGoogleSignIn->activeSelf());
}

TEST_F(UILoginTest, ARefusedDocumentShowsItsErrorAndKeepsTheDefaultEntry) {
  list.set("<html>not a list</html>");
  StartAndDownload();
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(w.login->errorText->text.rfind("Error: ", 0), 0u);
  // A refused document leaves the list as it was, whereas a valid but empty one clears it, as
  // EmptyListKeepsTheSelectionAndNeverConnects shows.
  ASSERT_EQ(w.manager->serverList.size(), 1u);
  EXPECT_EQ(w.manager->serverList[0].name, "Local");
  EXPECT_FALSE(w.login->fetchingServer->activeSelf());
}

TEST_F(UILoginTest, GuestLoginWithNoServerMatchingTheSelectionDoesNothing) {
  w.Tick();  // Start: the default entry "localhost" is listed, nothing is selected
  Game::Scope scope(*w.client);
  w.login->GuestLogin();
  EXPECT_FALSE(client().active());
  // Still empty because GuestLogin must find its server before it writes an account; a
  // half-prepared login would otherwise stay behind in the authenticator.
  EXPECT_EQ(w.manager->authenticator().loginAccount, "");
  EXPECT_EQ(progress(), "");
}

TEST_F(UILoginTest, VersionLabel) {
  w.Tick();
  EXPECT_EQ(w.login->versionText->text, "v" + std::string(AppVersion::kVersion));
}

TEST_F(UILoginTest, ProviderSignInAdmitsTheAccountOfTheVerifiedToken) {
  Serve({Here("Alpha")});
  StartAndDownload();
  Game::Scope scope(*w.client);
  w.identity->setProviderAccount("player@tessera.local");
  w.login->GoogleLogin();
  // Read before any tick: the text is set within GoogleLogin itself, while the provider's answer
  // comes later.
  EXPECT_EQ(w.login->statusText->text, "Calling SignIn");
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  ASSERT_EQ(w.loginsSeen.size(), 1u);
  EXPECT_EQ(w.loginsSeen[0].account, "player@tessera.local");
  // Accounts are looked up by connection id, the key of the connections map. This world has one
  // client, so the first entry is the one that just signed in.
  EXPECT_EQ(w.serverAuth->accountOf(NetworkServer::Of(*w.server).connections().begin()->first),
            "player@tessera.local");
  EXPECT_GE(w.identity->providerSignOuts(), 2) << "signed out before the sign-in and after handing the token over";
  EXPECT_NE(w.store->token(), w.loginsSeen[0].idToken) << "the identity token is replaced by the sign-in token";
  EXPECT_FALSE(w.login->authInProgress);
}

// Breaks each stage of the provider sign-in in turn: the provider's own dialog, the credential,
// then the identity token. The cases share one screen, so each one also shows that the failure
// before it left the screen usable.
TEST_F(UILoginTest, ProviderFailuresShowTheirTextAndLeaveTheScreenReady) {
  Serve({Here("Alpha")});
  StartAndDownload();
  Game::Scope scope(*w.client);
  struct Case {
    const char* name;
    std::function<void(LocalIdentityProvider&)> fail;
    std::string text;
  };
  // The last flag of a provider failure picks the text: with true the message "x" is dropped for a
  // fixed sentence, with false "boom" is appended to the exception text.
  const Case cases[] = {
      {"cancelled", [](LocalIdentityProvider& p) { p.FailNextProviderSignIn({AsyncStatus::Canceled}); },
       "Canceled..."},
      {"faulted with an inner error",
       [](LocalIdentityProvider& p) { p.FailNextProviderSignIn({AsyncStatus::Faulted, "", "", "x", true}); },
       "Google login error, you need google service to be able to play"},
      {"faulted without one",
       [](LocalIdentityProvider& p) { p.FailNextProviderSignIn({AsyncStatus::Faulted, "", "", "boom", false}); },
       "Got Unexpected Exception?!?boom"},
      {"credential refused",
       [](LocalIdentityProvider& p) { p.FailNextCredentialSignIn({AsyncStatus::Faulted, 17004, "bad"}); },
       "Authentication\nError while connecting"},
      {"token cancelled", [](LocalIdentityProvider& p) { p.FailNextIdToken({AsyncStatus::Canceled}); },
       "TokenAsync was canceled."},
      {"token failed", [](LocalIdentityProvider& p) { p.FailNextIdToken({AsyncStatus::Faulted, "", "late"}); },
       "TokenAsync encountered an error: late"},
  };
  for (const Case& c : cases) {
    // Arms a failure for the next call only, so it has to be set again before each GoogleLogin.
    c.fail(*w.identity);
    w.login->GoogleLogin();
    w.Tick(4);
    EXPECT_EQ(progress(), c.text) << c.name;
    EXPECT_FALSE(w.login->authInProgress) << c.name;
    // A failed sign-in must end before the network is touched, which is also why loginsSeen is
    // still empty after the loop.
    EXPECT_FALSE(client().active()) << c.name;
  }
  EXPECT_TRUE(w.loginsSeen.empty());
}

TEST_F(UILoginTest, SignOutForgetsTheTokenAndStaysOnTheButtons) {
  Serve({Here("Alpha")});
  StartAndDownload();
  {
    Game::Scope scope(*w.client);
    w.login->GuestLogin();
  }
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); }));
  {
    Game::Scope scope(*w.client);
    w.login->SignOut();
  }
  // Enough frames for an automatic reconnection to start if the token had survived. A lost
  // connection with a token held does lead back into the world, so SignOut has to remove the token
  // as well as disconnect.
  w.Tick(10);
  EXPECT_FALSE(client().active());
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
  EXPECT_FALSE(w.store->token().has_value());
  EXPECT_EQ(w.loginsSeen.size(), 1u) << "no reconnection without a token";
  EXPECT_TRUE(w.login->panel->activeSelf());
  // The reverse of the screen with a token held: the automatic panel is off and the provider
  // button is back.
  EXPECT_FALSE(w.login->panelSignIn->activeSelf());
  EXPECT_TRUE(w.login->buttonGoogleSignIn->activeSelf());
  EXPECT_EQ(progress(), "Disconnected");
}

class UILoginDesktopTest : public UILoginTest {
 protected:
  UILoginDesktopTest() : UILoginTest(DevicePlatform::Desktop) {}
};

// Has a valid token and a reachable server, the setup that signs a phone in by itself; the
// platform alone makes the difference.
TEST_F(UILoginDesktopTest, NoAutomaticSignInAndTheServerChoiceShows) {
  HoldToken();
  Serve({Here("Alpha")});
  StartAndDownload();
  w.Tick(5);
  EXPECT_EQ(w.manager->authenticator().loginTokenId, "");
  EXPECT_FALSE(client().active());
  // activeInHierarchy also counts the parents, so this shows that the panel can really be seen and
  // not just that its own flag is set.
  EXPECT_TRUE(w.login->serverPanel->activeInHierarchy());
  EXPECT_TRUE(w.login->mainCanvas->activeSelf());
  EXPECT_FALSE(w.login->fetchingServer->activeSelf());
  EXPECT_TRUE(w.store->token().has_value()) << "the desktop ignores the token, it does not delete it";
}

// The guest plays on the server it chose, as this device's own guest; a typed name wins.
TEST_F(UILoginDesktopTest, GuestButtonSignsInToTheChosenServerAsThisDevicesGuest) {
  Serve({Here("Alpha", "localhost")});
  StartAndDownload();
  {
    Game::Scope scope(*w.client);
    ASSERT_TRUE(w.login->guestButton->Click());
    // Set during the click itself, before any frame has run.
    EXPECT_EQ(progress(), "Connecting...");
  }
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); }));
  EXPECT_EQ(w.manager->networkAddress, "localhost");
  EXPECT_EQ(w.loginsSeen.at(0).account, "accounttest") << "this device's guest account";
  {
    Game::Scope scope(*w.client);
    w.login->SignOut();
    w.login->typedAccount = "Hilda";
    w.login->GuestLogin();
    // No frame follows this second GuestLogin, so the test covers what the screen prepares and
    // stores, not how the server answers "Hilda".
    EXPECT_EQ(w.manager->authenticator().loginAccount, "Hilda") << "a typed name signs in as itself";
  }
  EXPECT_EQ(w.client->preferences().GetString(UILogin::kTypedAccountKey), "Hilda") << "kept for the next start";
}

// Two Game objects stand for two devices, since each has its own preferences. The first call makes
// a name and stores it, and the second must return that stored name instead of a new one.
TEST(UILoginGuestAccount, EachDeviceMakesItsOwnAndKeepsIt) {
  Game a(GameOptions{.name = "a"}), b(GameOptions{.name = "b"});
  const std::string first = UILogin::GuestAccount(a.preferences());
  EXPECT_TRUE(NetworkAuthenticatorMMO::IsPlainName(first, UILogin::kAccountMaxLength)) << first;
  EXPECT_EQ(UILogin::GuestAccount(a.preferences()), first);
  EXPECT_NE(UILogin::GuestAccount(b.preferences()), first) << "two devices, two characters";
  // The spaces keep this from being a plain name, so GuestAccount has to replace it although
  // something is stored.
  a.preferences().SetString(UILogin::kGuestAccountKey, "no spaces allowed");
  EXPECT_NE(UILogin::GuestAccount(a.preferences()), "no spaces allowed") << "a broken stored name is made anew";
}

class UILoginUnreachableTest : public ::testing::Test {
 protected:
  // Port 9 (discard) has no listener on a test machine: the connection is refused at once.
  SignInWorld w{{.platform = DevicePlatform::Android, .listUrl = "http://127.0.0.1:9/servers.json"}};
};

TEST_F(UILoginUnreachableTest, ShowsTheErrorAndKeepsTheDefaultEntry) {
  // The refusal arrives in real time, not game time: 3000 rounds with their 2 ms sleeps allow at
  // least 6 s, five times the default.
  ASSERT_TRUE(w.TickUntil([&] { return !w.login->errorText->text.empty(); }, 3000));
  EXPECT_EQ(w.login->errorText->text.rfind("Error: ", 0), 0u);
  EXPECT_FALSE(w.login->fetchingServer->activeSelf());
  EXPECT_FALSE(w.login->mainCanvas->activeSelf());
  ASSERT_EQ(w.manager->serverList.size(), 1u);
  EXPECT_EQ(w.manager->serverList[0], ServerInfo::DefaultEntry());
  EXPECT_TRUE(w.client->log().contains("Server list download failed"));
  EXPECT_TRUE(w.login->listFailed());
  {
    Game::Scope scope(*w.client);
    w.login->RetryServerList();  // the screen's retry button
  }
  // The retry must clear the old failure at once, before any tick. Otherwise the wait below would
  // succeed on its first check without a second attempt.
  EXPECT_FALSE(w.login->listFailed());
  EXPECT_TRUE(w.login->errorText->text.empty());
  ASSERT_TRUE(w.TickUntil([&] { return w.login->listFailed(); }, 3000)) << "the retry fails again and says so";
}

class UILoginIOSTest : public UILoginTest {
 protected:
  UILoginIOSTest() : UILoginTest(DevicePlatform::IOS) {}
};

TEST_F(UILoginIOSTest, AppleSignInKeepsTheAccountFieldAndTheServerTakesTheTokenAccount) {
  Serve({Here("Alpha")});
  StartAndDownload();
  EXPECT_TRUE(w.login->hasAppleManager());
  Game::Scope scope(*w.client);
  // Stands for a name left in the field. Apple sign-in does not overwrite it, so the login message
  // still carries it, while the server goes by the account in the verified token.
  w.manager->authenticator().loginAccount = "previous_player";
  w.identity->setAppleAccount("apple.player@tessera.local");
  w.login->AppleLogin();
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  const std::string& nonce = w.identity->lastAppleNonce();
  // The nonce is 64 lowercase hex digits, which spell 32 bytes. find_first_not_of returns npos
  // only if no other character occurs, so an uppercase digit would fail as well.
  EXPECT_EQ(nonce.size(), 64u);
  EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
  ASSERT_EQ(w.loginsSeen.size(), 1u);
  EXPECT_EQ(w.loginsSeen[0].account, "previous_player");
  EXPECT_EQ(w.serverAuth->accountOf(NetworkServer::Of(*w.server).connections().begin()->first),
            "apple.player@tessera.local");
}

TEST_F(UILoginIOSTest, AppleErrorShowsASignInError) {
  Serve({Here("Alpha")});
  StartAndDownload();
  Game::Scope scope(*w.client);
  w.identity->FailNextAppleLogin("user cancelled");
  w.login->AppleLogin();
  w.Tick(4);
  EXPECT_NE(w.login->statusText->text.find("user cancelled"), std::string::npos);
  EXPECT_FALSE(client().active());
}

// The world is built without a screen, so w.login is null and the fixture helpers that read it,
// StartAndDownload and progress, must not be used here.
class UILoginConstructionTest : public UILoginTest {
 protected:
  UILoginConstructionTest() : UILoginTest(DevicePlatform::Android, false) {}
};

TEST_F(UILoginConstructionTest, DependencyCheckOutcomes) {
  struct Case {
    DependencyCheckResult result;
    std::string text;
    bool ready;
  };
  const Case cases[] = {
      {{true, DependencyStatus::Available, ""}, "", true},
      {{true, DependencyStatus::UnavailableMissing, ""},
       std::string("Could not resolve all Firebase dependencies: ") +
           DependencyStatusName(DependencyStatus::UnavailableMissing),
       false},
      {{false, DependencyStatus::Available, "timeout"}, "Dependency check was not completed. Error : timeout", false},
  };
  Game::Scope scope(*w.client);
  for (const Case& c : cases) {
    // Armed before Create, because creating the screen starts the check. The ready case arms
    // nothing and takes the provider's normal answer.
    if (!c.ready) w.identity->FailNextDependencyCheck(c.result);
    UILogin& ui = UILogin::Create(w.client->scene(), *w.manager);
    // Delivers the answer directly, so no frame has to run and nothing else on the screen moves
    // on.
    w.identity->Poll();
    EXPECT_EQ(ui.textLogin->text, c.text);
    EXPECT_EQ(ui.authReady(), c.ready);
    EXPECT_TRUE(w.identity->providerConfig().has_value());
    EXPECT_EQ(w.identity->providerConfig()->webClientId, "tessera-local-client");
    // Destroy leaves the removal to a later flush. Flushing here takes this screen out of the
    // scene before the next case creates its own.
    w.client->scene().Destroy(ui.gameObject());
    w.client->scene().FlushDestroyed();
  }
}

}  // namespace
}  // namespace tessera::test
