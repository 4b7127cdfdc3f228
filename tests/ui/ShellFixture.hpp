#pragma once
// A client Game with the shared windows built and a local player that a test can add.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera::test {

class ShellFixture : public ::testing::Test {
 protected:
  explicit ShellFixture(std::filesystem::path prefs = {})
      : game_(std::make_unique<Game>(GameOptions{.name = "shell", .preferencesFile = std::move(prefs)})), scope_(*game_) {
    game_->setClientActive(true);
  }

  Game& game() { return *game_; }
  Scene& scene() { return game_->scene(); }
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) game_->Frame(dt);
  }
  // A player the registry calls the local one, with this id and level.
  Player& EnterWorld(std::uint32_t id = 7, std::int32_t level = 1) {
    GameObject& o = scene().CreateObject("me");
    Player& p = o.AddComponent<Player>();
    o.AddComponent<PlayerSyncToOwner>();
    p.id.set(id);
    p.setLevel(level);
    WorldRegistry::of(*game_).localPlayer = Ref<Entity>(&p);
    return p;
  }
  void LeaveWorld() { WorldRegistry::of(*game_).localPlayer = Ref<Entity>(); }

  std::unique_ptr<Game> game_;
  Game::Scope scope_;
};

}  // namespace tessera::test
