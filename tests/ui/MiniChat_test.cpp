#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "ui/UIChat.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera::test {
namespace {

// One start of the game: its chat, and a player in the world.
struct Session {
  explicit Session(const std::filesystem::path& prefs)
      : game(GameOptions{.name = "chat", .preferencesFile = prefs}), scope(game), chat((game.setClientActive(true), UIChat::Create(game.scene()))) {
    GameObject& o = game.scene().CreateObject("me");
    Player& p = o.AddComponent<Player>();
    o.AddComponent<PlayerSyncToOwner>();
    WorldRegistry::of(game).localPlayer = Ref<Entity>(&p);
    game.Frame(0.1);
  }
  bool miniShown() { return chat.miniChat->activeSelf(); }
  Game game;
  Game::Scope scope;
  UIChat& chat;
};

// The chat window's button hides the mini chat; the choice is stored where the next start of the
// game reads it.
TEST(MiniChat, TheWindowsButtonHidesItAndTheNextStartKeepsItHidden) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("minichat_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto prefs = dir / "preferences.json";
  std::filesystem::remove(prefs);
  {
    Session first(prefs);
    ASSERT_TRUE(first.miniShown()) << "shown by default";
    first.chat.Open();
    ASSERT_TRUE(first.chat.miniToggle->Click());
    first.chat.Close();
    first.game.Frame(0.1);
    EXPECT_FALSE(first.miniShown());
    ASSERT_TRUE(first.game.preferences().Save());
  }
  Session second(prefs);
  EXPECT_FALSE(second.miniShown()) << "still hidden after a restart";
  second.chat.SetMiniChatShown(true);
  second.game.Frame(0.1);
  EXPECT_TRUE(second.miniShown());
}

}  // namespace
}  // namespace tessera::test
