#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"

namespace tessera {

class Game;
class OnlinePlayers;
class Player;
class SocialRegistry;
class SocialStore;

// What the server's social services share: the Game, who is online, the registries and the store.
struct SocialContext {
  Game& game;
  OnlinePlayers& online;
  SocialRegistry& registry;
  SocialStore& store;

  double now() const;
  // A system line in the player's chat, in the given channel.
  void Tell(Player& player, const std::string& text, std::int32_t channel = 0) const;
  void Popup(Player& player, const std::string& text) const;
};

}  // namespace tessera
