/*
 * Checks that a Game holds its own services, scene, clock and preferences, so that a server and a
 * client can live in one process. Code that needs the current game gets it from the innermost
 * scope or running frame, and the side checks read the current game's server and client flags.
 */
#include "engine/Game.hpp"

#include <gtest/gtest.h>

#include "engine/SideGuard.hpp"

namespace tessera {
namespace {

// A plain type used as a service; each game hands out its own instance.
struct Registry {
  std::vector<int> online;
};

TEST(Game, TwoGamesInOneProcessShareNothing) {
  Game server({.name = "server", .seed = 1});
  Game client({.name = "client", .seed = 1});
  server.service<Registry>().online.push_back(1);
  EXPECT_TRUE(client.service<Registry>().online.empty());
  server.scene().CreateObject("only-on-server");
  EXPECT_EQ(client.scene().Find("only-on-server"), nullptr);
  server.Frame(0.5);
  EXPECT_EQ(server.clock().time(), 0.5);
  EXPECT_EQ(client.clock().time(), 0.0);
  server.preferences().SetInt("k", 1);
  EXPECT_FALSE(client.preferences().HasKey("k"));
}

TEST(Game, CurrentFollowsScopesAndFrames) {
  Game a({.name = "a"});
  Game b({.name = "b"});
  EXPECT_EQ(Game::currentOrNull(), nullptr);
  Game* seen = nullptr;
  b.AddStage(Game::Stage::Receive, [&] { seen = Game::currentOrNull(); });
  {
    Game::Scope scope(a);
    // The frame makes b current for its stages even inside the scope of a, and afterwards a is
    // current again.
    b.Frame(0.1);
    EXPECT_EQ(seen, &b);
    EXPECT_EQ(Game::currentOrNull(), &a);
  }
  EXPECT_EQ(Game::currentOrNull(), nullptr);
}

TEST(Game, WrongSideOperationsLogTheirLine) {
  Game game;
  Game::Scope scope(game);
  // The check both returns false, so that the caller can leave, and logs the text it was given as
  // the function name.
  EXPECT_FALSE(RequireServer("System.Void Entity::Revive(System.Single)"));
  EXPECT_TRUE(game.log().contains(
      "[Server] function 'System.Void Entity::Revive(System.Single)' called when server was not active"));
  EXPECT_FALSE(RequireClient("Foo()"));
  EXPECT_TRUE(game.log().contains("[Client] function 'Foo()' called when client was not active"));
  game.setServerActive(true);
  EXPECT_TRUE(RequireServer("Foo()"));
}

TEST(Game, StagesRunAroundTheFrameAndCanBeRemoved) {
  Game game;
  std::vector<std::string> order;
  auto r = game.AddStage(Game::Stage::Receive, [&] { order.push_back("receive"); });
  game.AddStage(Game::Stage::Send, [&] { order.push_back("send"); });
  game.Frame(0.1);
  // Removal needs the handle from AddStage. The second frame then adds just one more "send".
  game.RemoveStage(r);
  game.Frame(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"receive", "send", "send"}));
}

}  // namespace
}  // namespace tessera
