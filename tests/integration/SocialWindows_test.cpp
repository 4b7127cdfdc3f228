// The social windows of the client (no window drawn) against a GameServer in this process: what
// the player presses reaches the server, and what the server decides shows in the widgets.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "social/PartyCommands.hpp"
#include "social/SocialRegistry.hpp"
#include "ui/ClientApp.hpp"
#include "ui/UIChat.hpp"
#include "ui/UIFriends.hpp"
#include "ui/UIGuild.hpp"
#include "ui/UIParty.hpp"
#include "ui/UIPlayerOptions.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Runs the real client application beside a plain headless client on one in-process server, and
// drives its social windows as a player would: it fills fields, presses buttons and reads the
// texts and visibility of the widgets. The constructor returns once both players are in the world
// and see each other, so a test can act at once. Calls into widgets are made under a scope on the
// app's game, and frame() then carries the result through server, app and other client. The last
// test needs none of this and checks two pure rules with plain values.
class SocialWindows : public ::testing::Test {
 protected:
  SocialWindows() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
    ClientOptions o;
    // The server has to be started before the options are filled, because with tcpPort 0 the port
    // is known only then.
    o.port = server->tcpPort();
    o.account = "windowed";
    app = std::make_unique<ClientApp>(o);
    EXPECT_TRUE(app->Connect());
    other = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "other"});
    EXPECT_TRUE(other->connect(server->tcpPort()));
    // The order of the conditions matters: me() is null until the local player has spawned, and
    // the later parts dereference it and the other player.
    EXPECT_TRUE(until([&] { return me() != nullptr && other->inWorld() && seen(other->player()->id.get()) &&
             other->client().spawned().Find(me()->netIdentity()->netId()) != nullptr;
    }));
  }
  // Both clients are torn down while the server still exists; dir, a member declared before them,
  // is removed after this body has run.
  ~SocialWindows() override {
    other.reset();
    app.reset();
    server.reset();
  }

  void frame() {
    server->tick(0.05);
    app->Tick(0.05);
    other->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  Player* me() { return app->localPlayer(); }
  bool seen(std::uint32_t playerId) {
    Game::Scope scope(app->game());
    return Player::FindOnlinePlayer(playerId) != nullptr;
  }
  // A missing button gives false just like one that refuses the click, so a caller can pass the
  // result of a failed search straight into an assert.
  bool click(Button* b) {
    Game::Scope scope(app->game());
    return b != nullptr && b->Click();
  }
  template <class W>
  W* window() {
    return W::singleton(app->game());
  }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<ClientApp> app;
  std::unique_ptr<HeadlessClient> other;
};

TEST_F(SocialWindows, WhatIsTypedInTheChatIsSentAndShownAndThePartyInvitationIsAnswered) {
  UIChat* chat = window<UIChat>();
  ASSERT_NE(chat, nullptr);
  {
    Game::Scope scope(app->game());
    chat->Open();
    chat->input.get()->setText("hello from the window");
    chat->Submit();
  }
  auto otherHeard = [&] {
    for (const ChatMessage& m : SocialRegistry::of(other->game()).chat.lines(ChatType::generalChanel)) {
      if (m.message == "hello from the window") return true;
    }
    return false;
  };
  ASSERT_TRUE(until(otherHeard));
  ASSERT_TRUE(until([&] { return chat->rowTexts[0].get()->text == "hello from the window"; }))
      << "the newest line is in the bottom row";
  EXPECT_EQ(chat->input.get()->text(), "") << "the input is emptied for the next line";

  // The other player invites us: the popup shows, and its Accept button forms the party.
  {
    Game::Scope scope(other->game());
    PartyCommands::CmdPartyInvite(*other->player(), me()->id.get());
  }
  UIParty* party = window<UIParty>();
  ASSERT_TRUE(until([&] { return party->invitation.get()->activeSelf(); }));
  EXPECT_NE(party->invitationText.get()->text.find("invites you to a party"), std::string::npos);
  Button* accept = nullptr;
  // The button is found by its object name among the direct children of the popup. If none is
  // called Accept the pointer stays null, and click() turns that into a failed assert.
  for (Transform* t : party->invitation.get()->transform().children()) {
    if (t->gameObject().name() == "Accept") accept = t->gameObject().GetComponent<Button>();
  }
  ASSERT_TRUE(click(accept));
  ASSERT_TRUE(until([&] { return PartyCommands::InParty(*me()) && party->hud.get()->activeSelf(); }));
  EXPECT_FALSE(party->invitation.get()->activeSelf());
  {
    Game::Scope scope(app->game());
    party->Toggle();
  }
  // The window was opened after the last frame, so one more tick is needed to fill its rows and
  // count before they are read.
  frame();
  EXPECT_EQ(party->countText.get()->text, "2 / 15");
  // Slots follow the order of the members: the inviter is the master in slot 0, and we are in slot
  // 1.
  EXPECT_EQ(party->slots[1].actionLabel.get()->text, "Leave") << "our own row, the inviter leads";
  EXPECT_FALSE(party->slots[0].action.get()->gameObject().activeSelf()) << "no action on the master's row";
}

TEST_F(SocialWindows, AFriendAddedFromTheChatNameShowsOnlineInTheFriendsWindow) {
  std::string otherName = other->player()->name();
  UIPlayerOptions* options = nullptr;
  {
    Game::Scope scope(app->game());
    auto found = app->game().scene().FindObjectsOfType<UIPlayerOptions>();
    ASSERT_FALSE(found.empty());
    options = found.front();
    options->Show(otherName);
    options->AddFriend(false);
  }
  ASSERT_TRUE(until([&] { return me()->syncToOwner()->friendList.size() == 1; }));
  UIFriends* friends = window<UIFriends>();
  {
    Game::Scope scope(app->game());
    friends->Show();
  }
  frame();
  EXPECT_EQ(friends->slots[0].name.get()->text, otherName);
  EXPECT_TRUE(friends->slots[0].chat.get()->gameObject().activeSelf()) << "an online friend can be whispered";
  // With one friend in the list, the second row must stay hidden.
  EXPECT_FALSE(friends->slots[1].root.get()->activeSelf());

  // The guild window offers the foundation, closed to a player without the gems.
  UIGuild* guild = window<UIGuild>();
  {
    Game::Scope scope(app->game());
    guild->Open();
    // A valid name is typed so that the name cannot be what keeps the button closed; the missing
    // gems are.
    guild->nameField.get()->setText("Wolves");
  }
  frame();
  EXPECT_TRUE(guild->createGroup.get()->activeSelf());
  EXPECT_FALSE(guild->createButton.get()->interactable);
}

TEST(SocialWindowRules, PartyRowActionsAndGuildFoundation) {
  // The first member is the master, so 10 leads while 20 and 30 are ordinary members.
  Party party{1, std::vector<std::uint32_t>{10, 20, 30}, true, true};
  struct Case {
    std::uint32_t local;
    std::size_t slot;
    std::string expected;
  } cases[] = {{10, 0, "Dismiss"}, {10, 1, "Kick"}, {20, 1, "Leave"}, {20, 0, ""}, {20, 2, ""}, {10, 3, ""}};
  // The master may dismiss the party on its own row and kick on another. A member may leave on its
  // own row and gets no action elsewhere. Slot 3 lies past the three members and gives an empty
  // text instead of reading out of range.
  for (const Case& c : cases) EXPECT_EQ(UIParty::ActionFor(c.local, party, c.slot), c.expected) << c.local << "/" << c.slot;
  // The price is the boundary: 900 is enough and 899 is not. Someone already in a guild is refused
  // however rich, and so is a name with a hyphen.
  EXPECT_TRUE(UIGuild::CanCreate(false, 900, "Wolves"));
  EXPECT_FALSE(UIGuild::CanCreate(false, 899, "Wolves"));
  EXPECT_FALSE(UIGuild::CanCreate(true, 5000, "Wolves"));
  EXPECT_FALSE(UIGuild::CanCreate(false, 5000, "bad-name"));
}

}  // namespace
