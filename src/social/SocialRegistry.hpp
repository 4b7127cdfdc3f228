#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "social/ChatLog.hpp"
#include "social/Guild.hpp"
#include "social/GuildSystem.hpp"
#include "social/PartySystem.hpp"

namespace tessera {

class Game;
class Player;
class SocialServerRules;

// The social state of one Game. On a server: the party and guild registries, the finder of
// online players and the rules the game server supplies. On a client: the chat log, the names
// muted for this run and the roster of the local player's guild.
class SocialRegistry {
 public:
  explicit SocialRegistry(Game& game);
  static SocialRegistry& of(Game& game);
  static SocialRegistry& current();

  // Server.
  PartySystem parties;
  GuildSystem guilds;
  std::function<Player*(std::uint32_t id)> findPlayer;  // online players; unset finds nobody
  SocialServerRules* rules = nullptr;

  // Client.
  ChatLog chat;
  Guild roster;  // what the server last sent of the local player's guild
  // Set by the windows that want to know when the server sends a roster.
  std::function<void()> onRoster;
};

}  // namespace tessera
