/*
 * Drives a client manager against a server in the same process and checks what the player ends up
 * with: the panel shown, the connection state and the stored sign-in token. A SignInWorld owns
 * both sides, and time passes only when a test ticks it, so each expectation follows a Tick or
 * TickUntil that lets messages arrive. Server messages are sent directly with SendToClients. A
 * second fixture adds a lobby that asks for a character name, and a third repeats the setup as an
 * iOS device.
 */
#include "net/NetworkManagerMMO.hpp"

#include <gtest/gtest.h>

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/CharacterCreateFinishMsg.hpp"
#include "net/ClearTokenMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/SignInWorld.hpp"
#include "net/UICharacterCreation.hpp"
#include "netcode/NetworkClient.hpp"

namespace tessera::test {
namespace {

// A world whose client holds panels for the server's texts and has signed in as the guest.
class NetworkManagerTest : public ::testing::Test {
 protected:
  // The panels are created and hidden before any connection, so one found active later was shown
  // by the manager. Both outdated panels are always assigned, which lets a test check that the
  // platform picks the right one.
  explicit NetworkManagerTest(DevicePlatform platform = DevicePlatform::Desktop)
      : w({.platform = platform, .createLogin = false}) {
    Game::Scope scope(*w.client);
    Scene& scene = w.client->scene();
    popup = &scene.CreateObject("Popup");
    popupText = &scene.CreateObject("Text", &popup->transform()).AddComponent<Text>();
    outdated = &scene.CreateObject("Outdated");
    outdatedIOS = &scene.CreateObject("OutdatedIOS");
    for (GameObject* o : {popup, outdated, outdatedIOS}) o->SetActive(false);
    w.manager->uiPopup = popup;
    w.manager->uiOutdatedVersion = outdated;
    w.manager->uiOutdatedVersioniOS = outdatedIOS;
  }
  void SignIn() {
    w.Connect();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  }
  NetworkClient& client() { return NetworkClient::Of(*w.client); }

  SignInWorld w;
  GameObject* popup = nullptr;
  Text* popupText = nullptr;
  GameObject* outdated = nullptr;
  GameObject* outdatedIOS = nullptr;
};

// A fresh manager already lists one local server, so the list is not empty before a download. A
// selection of -1 means no character is chosen.
TEST_F(NetworkManagerTest, DefaultsBeforeAnyConnection) {
  const NetworkManagerMMO& m = *w.manager;
  EXPECT_EQ(m.state, NetworkState::Offline);
  ASSERT_EQ(m.serverList.size(), 1u);
  EXPECT_EQ(m.serverList[0], (ServerInfo{"Local", "localhost", "", 0}));
  EXPECT_EQ(m.characterNameMaxLength, 16);
  EXPECT_EQ(m.characterLimit, 4);
  EXPECT_FLOAT_EQ(m.combatLogoutDelay, 5);
  EXPECT_FLOAT_EQ(m.saveInterval, 60);
  EXPECT_FLOAT_EQ(m.saveItemInterval, 240);
  EXPECT_EQ(m.selection, -1);
}

TEST_F(NetworkManagerTest, OutdatedVersionWithoutDisconnectShowsThePanelAndKeepsTheConnection) {
  SignIn();
  // Copied before the message is sent, to compare with the stored value afterwards. The guest
  // sign-in has put a token there.
  const std::string token = *w.store->token();
  // The text itself selects the outdated panel instead of the popup, and the false flag keeps the
  // connection open.
  w.SendToClients(ErrorMsg{"Outdated version", false});
  w.Tick(3);
  EXPECT_TRUE(outdated->activeSelf());
  EXPECT_FALSE(outdatedIOS->activeSelf());
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(client().active());
  EXPECT_EQ(w.store->token(), token);
}

// The token lives in two places, the store and the authenticator, and both have to be emptied.
// Otherwise the next connection would offer the refused token again.
TEST_F(NetworkManagerTest, ErrorWithDisconnectForgetsTheTokenAndGoesOffline) {
  SignIn();
  w.SendToClients(ErrorMsg{"Account banned", true});
  w.Tick(3);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popupText->text, "Account banned");
  EXPECT_FALSE(outdated->activeSelf());
  EXPECT_FALSE(client().active());
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
  EXPECT_FALSE(w.store->token().has_value());
  EXPECT_EQ(w.manager->authenticator().loginTokenId, "");
}

TEST_F(NetworkManagerTest, ErrorWithoutDisconnectOnlyShowsItsText) {
  SignIn();
  w.SendToClients(ErrorMsg{"Server restarts in 5 minutes", false});
  w.Tick(3);
  EXPECT_EQ(popupText->text, "Server restarts in 5 minutes");
  EXPECT_TRUE(client().active());
  EXPECT_TRUE(w.store->token().has_value());
}

TEST_F(NetworkManagerTest, AServerThatRejectsTheVersionLeavesThePlayerOnThePanelWithNoToken) {
  // Both copies are filled by hand, as if an earlier session had left them, so their absence at
  // the end shows that the refusal removed them.
  w.store->Store("SignInToken", "old");
  w.manager->authenticator().loginTokenId = "old";
  w.manager->authenticator().version = "0.1";
  w.Connect();
  w.Tick(6);
  EXPECT_TRUE(outdated->activeSelf());
  EXPECT_FALSE(client().active());
  EXPECT_FALSE(w.store->token().has_value());
}

TEST_F(NetworkManagerTest, ClearTokenBeforeSuccessDeletesTheStoredTokenAndGoesOffline) {
  w.store->Store("SignInToken", "not-issued-here");
  w.manager->authenticator().loginTokenId = "not-issued-here";
  w.Connect();
  w.Tick(6);
  // Exactly one login reached the server, so the token went because of the server's answer, and
  // the client did not try again by itself within the six ticks.
  ASSERT_EQ(w.loginsSeen.size(), 1u);
  EXPECT_FALSE(client().active());
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
  EXPECT_FALSE(w.store->token().has_value());
  EXPECT_EQ(w.manager->authenticator().loginTokenId, "");
  EXPECT_FALSE(popup->activeSelf()) << "forgetting the token shows no text";
}

TEST_F(NetworkManagerTest, HandshakeOnSendingTheLoginAndWorldOnceTheLocalPlayerExists) {
  w.Connect();
  ASSERT_TRUE(w.TickUntil([&] { return w.manager->state == NetworkState::Handshake; }));
  EXPECT_TRUE(w.manager->IsConnecting());
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); }));
  EXPECT_FALSE(w.manager->IsConnecting());
  // Overwrites the state by hand to show that it is worked out again on a tick: with a local
  // player present, one tick brings World back.
  w.manager->state = NetworkState::Offline;
  w.Tick();
  EXPECT_EQ(w.manager->state, NetworkState::World);
}

TEST_F(NetworkManagerTest, HooksRunAtStartUpClientStartConnectionAndDisconnection) {
  // Ticking before the connection puts Start_ ahead of the client hooks in the recorded order.
  w.Tick();  // the scene's start-up
  SignIn();
  {
    // The scope makes the stop act on the client's game and closes before the world ticks again.
    Game::Scope scope(*w.client);
    w.manager->StopClient();
  }
  w.Tick();
  EXPECT_EQ(w.manager->hooksRun, (std::vector<std::string>{"Start_", "OnStartClient_", "OnClientConnect_",
                                                            "OnClientDisconnect_"}));
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
}

// Quit both records the request and closes the connection. Unlike an error with disconnect, it
// leaves the stored token alone.
TEST_F(NetworkManagerTest, QuitStopsAConnectedClient) {
  SignIn();
  {
    Game::Scope scope(*w.client);
    w.manager->Quit();
  }
  w.Tick();
  EXPECT_TRUE(w.manager->quitRequested());
  EXPECT_FALSE(client().active());
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
  EXPECT_TRUE(w.store->token().has_value()) << "quitting keeps the token for the next start";
}

TEST_F(NetworkManagerTest, TheServerForgetsTheAccountOfAClosedConnection) {
  SignIn();
  // The id has to be read while the connection is open, because the map is empty once the server
  // has dropped it.
  const int id = NetworkServer::Of(*w.server).connections().begin()->first;
  EXPECT_FALSE(w.serverAuth->accountOf(id).empty());
  {
    Game::Scope scope(*w.client);
    w.manager->StopClient();
  }
  // The server learns of the closing only through later ticks, so the test waits for its
  // connection list to empty. After that an unknown id yields an empty account.
  ASSERT_TRUE(w.TickUntil([&] { return NetworkServer::Of(*w.server).connections().empty(); })) << w.Logs();
  EXPECT_EQ(w.serverAuth->accountOf(id), "");
}

// Acceptance is kept in the preferences as 1, not in the panel or the connection, so a second
// connection finds it and leaves the panel hidden.
TEST_F(NetworkManagerTest, TermsPopupUntilAccepted) {
  Game::Scope scope(*w.client);
  GameObject& terms = w.client->scene().CreateObject("Terms");
  terms.SetActive(false);
  w.manager->uiConditions = terms;
  w.Connect();
  EXPECT_TRUE(terms.activeSelf());
  w.manager->AcceptTerms();
  EXPECT_FALSE(terms.activeSelf());
  EXPECT_EQ(w.client->preferences().GetInt("TermsAndConditions"), 1);
  w.manager->StopClient();
  w.Connect();
  EXPECT_FALSE(terms.activeSelf());
}

TEST_F(NetworkManagerTest, PalettesFollowTheChildOrder) {
  Game::Scope scope(*w.client);
  Scene& scene = w.client->scene();
  GameObject& source = scene.CreateObject("Palette1");
  for (int i = 0; i < 3; ++i) {
    GameObject& child = scene.CreateObject("c", &source.transform());
    // Red is ten times the index, so the third child gives 20. If the child without an image were
    // skipped, that colour would move from index 2 to 1, and stored colour indices would point at
    // the wrong entry.
    if (i != 1) child.AddComponent<Image>().color = Color::FromBytes(10 * i, 20, 30, 255);
  }
  w.manager->paletteColor1Gob = source;
  // The palette source has to be assigned before this tick, since start-up is when the children
  // are read.
  w.Tick();  // the manager's start-up
  const std::vector<Color32>& p = NetworkManagerMMO::paletteColor1();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], (Color32{0, 20, 30, 255}));
  EXPECT_EQ(p[1], Color32{}) << "a child without an image keeps its index";
  EXPECT_EQ(p[2], (Color32{20, 20, 30, 255}));
  // No source object was assigned for this palette, which leaves it empty.
  EXPECT_TRUE(NetworkManagerMMO::paletteColorSkin().empty());
}

// A server whose lobby asks every new connection for a character name.
class NetworkManagerLobbyTest : public ::testing::Test {
 protected:
  NetworkManagerLobbyTest() : w({.platform = DevicePlatform::Desktop, .createLogin = false, .lobby = true}) {
    Game::Scope scope(*w.client);
    // The panel exists before the connection starts, so it is there when the lobby asks for a
    // name.
    ui = &UICharacterCreation::Create(w.client->scene(), *w.manager);
    w.Connect();
  }
  // Updates the client's scene alone, so the button and message can be checked without waiting for
  // the server.
  void Frame() {
    Game::Scope s(*w.client);
    w.client->scene().RunUpdate();
  }
  // Waits for the state and the panel together, since a test needs both before it types.
  bool InLobby() { return w.TickUntil([&] { return w.manager->state == NetworkState::Lobby && ui->shown(); }); }

  SignInWorld w;
  UICharacterCreation* ui = nullptr;
};

TEST_F(NetworkManagerLobbyTest, TheNameTypedInThePanelIsRefusedOrMadeByTheServer) {
  ASSERT_TRUE(InLobby()) << w.Logs();
  Game::Scope scope(*w.client);
  struct Case {
    const char* name;
    bool allowed;
    bool message;
  };
  // An empty name blocks the button without showing a message, as nothing wrong has been typed
  // yet. "seventeen_letters" has 17 characters, one over the limit of 16.
  for (const Case& c : {Case{"", false, false}, Case{"bad name", false, true}, Case{"seventeen_letters", false, true},
                        Case{"Good_Name", true, false}}) {
    ui->nameInput->setText(c.name);
    Frame();
    EXPECT_EQ(ui->createButton->interactable, c.allowed) << c.name;
    EXPECT_EQ(ui->invalidNameMessage->activeSelf(), c.message) << c.name;
  }
  ui->nameInput->setText("bad name");
  // Calls Submit directly, past the button, so the name rule has to hold there as well.
  ui->Submit();
  EXPECT_FALSE(ui->awaitingAnswer()) << "a name the rule refuses is not sent";

  ui->nameInput->setText("Taken_Name");
  ui->createButton->onClick.Invoke();
  // The second click comes while the first name is still unanswered and must send nothing; the
  // list of names asked below holds "Taken_Name" once.
  ui->createButton->onClick.Invoke();
  EXPECT_TRUE(ui->awaitingAnswer());
  Frame();
  EXPECT_FALSE(ui->createButton->interactable) << "one name at a time";
  ASSERT_TRUE(w.TickUntil([&] { return !ui->awaitingAnswer(); })) << w.Logs();
  EXPECT_EQ(ui->refusalText->text, "This name is already taken");
  EXPECT_TRUE(ui->shown() && w.manager->client().active()) << "the lobby waits for another name";

  ui->nameInput->setText("Newcomer");
  // Submitting from the input field is a second way in and has to send the name just as the button
  // does.
  ui->nameInput->Submit();
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  EXPECT_EQ(w.namesAsked, (std::vector<std::string>{"Taken_Name", "Newcomer"}));
  EXPECT_FALSE(ui->shown());
  EXPECT_EQ(ui->nameInput->text(), "");
  EXPECT_EQ(w.manager->state, NetworkState::World);
}

TEST_F(NetworkManagerLobbyTest, CancelLeavesTheLobbyAndAScriptNamesTheCharacterWithoutThePanel) {
  ASSERT_TRUE(InLobby()) << w.Logs();
  {
    Game::Scope scope(*w.client);
    ui->nameInput->setText("Half_typed");
    ui->cancelButton->onClick.Invoke();
  }
  ASSERT_TRUE(w.TickUntil([&] { return !w.manager->client().active(); })) << w.Logs();
  EXPECT_EQ(w.manager->state, NetworkState::Offline);
  EXPECT_FALSE(ui->shown());
  EXPECT_EQ(ui->nameInput->text(), "");

  // Set before connecting, so the lobby's question is answered from this field and the panel stays
  // hidden.
  w.manager->characterToCreate = "Newcomer";
  w.Connect();
  ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs();
  EXPECT_FALSE(ui->shown()) << "a script's session never shows the panel";
  // "Half_typed" is missing from the list, so cancelling sent nothing to the server.
  EXPECT_EQ(w.namesAsked, (std::vector<std::string>{"Newcomer"}));
}

// Hands the platform to the base constructor, because the world is built there and takes its
// platform at construction.
class NetworkManagerIOSTest : public NetworkManagerTest {
 protected:
  NetworkManagerIOSTest() : NetworkManagerTest(DevicePlatform::IOS) {}
};

TEST_F(NetworkManagerIOSTest, OutdatedVersionShowsTheIOSPanel) {
  SignIn();
  // Here the disconnect flag is set, so the panel has to stay visible after the client has gone
  // offline.
  w.SendToClients(ErrorMsg{"Outdated version", true});
  w.Tick(3);
  EXPECT_TRUE(outdatedIOS->activeSelf());
  EXPECT_FALSE(outdated->activeSelf());
  EXPECT_FALSE(client().active());
}

}  // namespace
}  // namespace tessera::test
