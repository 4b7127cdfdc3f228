/*
 * Checks the in-game server list: which servers it shows to whom, how it marks the current one and
 * how pressing another moves the player there. The fixture plants a token and a remembered server
 * before the first tick, so the phone client signs in by itself and the tests need no login step.
 * The list is then read back from the scene's rows, which are refreshed as frames run.
 */
#include "net/UIServerList.hpp"

#include <gtest/gtest.h>

#include "engine/Button.hpp"
#include "engine/Text.hpp"
#include "net/ListServer.hpp"
#include "net/ServerListDocument.hpp"
#include "net/SignInWorld.hpp"
#include "netcode/NetworkClient.hpp"

namespace tessera::test {
namespace {

// A phone player in the world, with a list of servers that all lead to this world's server
// under different names and addresses.
class UIServerListTest : public ::testing::Test {
 protected:
  UIServerListTest() : w({.platform = DevicePlatform::Android, .listUrl = list.url()}) {
    const std::string port = std::to_string(w.port);
    // Restriction 0 is open to players, 2 needs an administrator and -1 is shown to neither.
    list.set(ServerListDocument::Write({{"Alpha", "127.0.0.1", port, 0},
                                        {"Staff", "127.0.0.2", port, 2},
                                        {"Hidden", "127.0.0.3", port, -1},
                                        {"Beta", "localhost", port, 0}}));
    Game::Scope scope(*w.client);
    w.store->Store("SignInToken", w.check->IssueToken("accounttest"));
    w.client->preferences().SetString("LastServer", "127.0.0.1");
    ui = &UIServerList::Create(w.client->scene(), *w.manager);
    // Reads the fixture's field on each call, so a test can change adminLevel midway and see it
    // after the next tick.
    ui->localAdminLevel = [this] { return adminLevel; };
  }
  void EnterWorld() { ASSERT_TRUE(w.TickUntil([&] { return w.InWorld(); })) << w.Logs(); }
  // Turns the rows into text in display order. A button that cannot be pressed marks the current
  // server and gives, for example, "Alpha (current)".
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (Transform* row : ui->content->transform().children()) {
      const Button* b = row->gameObject().GetComponent<Button>();
      out.push_back(row->gameObject().GetComponent<Text>()->text + (b->interactable ? "" : " (current)"));
    }
    return out;
  }

  ListServer list;
  SignInWorld w;
  UIServerList* ui = nullptr;
  int adminLevel = 0;
};

TEST_F(UIServerListTest, RestrictedServersOnlyForAdministratorsAndNegativeNeverAndTheCurrentDisabled) {
  EnterWorld();
  w.Tick();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Alpha (current)", "Beta"}));
  // Level 1 is enough to reveal "Staff" although its restriction is 2, so the two numbers are not
  // compared as ranks here.
  adminLevel = 1;
  w.Tick();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Alpha (current)", "Staff", "Beta"}));
  EXPECT_EQ(ui->labelIps(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2", "localhost"}));
}

TEST_F(UIServerListTest, PressingAnotherServerReconnectsThereWithTheSameToken) {
  EnterWorld();
  w.Tick();
  const std::string token = *w.store->token();
  {
    Game::Scope scope(*w.client);
    // Row 1 is "Beta": at admin level 0 "Staff" and "Hidden" have no rows, so positions count
    // shown servers, not entries of the document.
    ui->content->transform().children()[1]->gameObject().GetComponent<Button>()->Click();
  }
  EXPECT_FALSE(ui->panel->activeSelf());
  ASSERT_TRUE(w.TickUntil([&] { return w.loginsSeen.size() == 2 && w.InWorld(); })) << w.Logs();
  EXPECT_EQ(w.loginsSeen[1].idToken, token);
  EXPECT_EQ(w.manager->networkAddress, "localhost");
  EXPECT_EQ(w.client->preferences().GetString("LastServer"), "localhost");
  w.Tick();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Alpha", "Beta (current)"}));
}

TEST_F(UIServerListTest, NothingIsListedWithoutALocalPlayer) {
  // Takes away the server the planted token would sign in to, so the client stays without a local
  // player for all 20 frames.
  list.set(R"({"server":[]})");
  w.Tick(20);
  EXPECT_TRUE(ui->content->transform().children().empty());
}

}  // namespace
}  // namespace tessera::test
