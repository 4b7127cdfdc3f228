/*
 * Declares the object that owns the list of online players together with the chat, guild and
 * friend services working on it. Game code reaches it through the SocialServerRules interface,
 * while the server reports arrivals and departures with PlayerEntered and PlayerLeft.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/social/ChatRouter.hpp"
#include "server/social/FriendService.hpp"
#include "server/social/GuildService.hpp"
#include "server/social/OnlinePlayers.hpp"
#include "social/SocialServerRules.hpp"

namespace tessera {

class Game;
class Player;
class SocialStore;

// The game server's side of chat, parties, guilds and friends: it answers the social commands
// the game code hands over, follows players in and out of the world, and keeps guilds and
// friend lists in the store.
class ServerSocial : public SocialServerRules {
 public:
  // Registers this object with the game and keeps references to both arguments, so game and store
  // must outlive it.
  ServerSocial(Game& game, SocialStore& store);
  ~ServerSocial() override;

  void PlayerEntered(Player& player);
  // Call it while the player's party, id and name can still be read, since the clean-up looks
  // things up by them.
  void PlayerLeft(Player& player);

  ChatRouter& chat() { return chat_; }
  GuildService& guilds() { return guilds_; }
  OnlinePlayers& online() { return online_; }

  void MsgLocal(Player& sender, const std::string& message, std::int32_t channel) override;
  void MsgLocalCmd(Player& sender, const std::string& text, std::int32_t channel) override;
  void MsgWhisper(Player& sender, const std::string& name, const std::string& message) override;
  void Writing(Player& sender, bool isWriting) override;
  void AddFriend(Player& sender, std::uint32_t playerId, bool ignored) override;
  void RemoveFriend(Player& sender, const std::string& playerName) override;
  void GuildInvite(Player& sender, std::uint32_t playerId) override;
  void GuildInviteAccept(Player& sender) override;
  void GuildInviteDecline(Player& sender) override;
  void GuildKick(Player& sender, std::uint32_t memberId) override;
  void GuildPromote(Player& sender, std::uint32_t memberId) override;
  void GuildDemote(Player& sender, std::uint32_t memberId) override;
  void GuildHandOver(Player& sender, std::uint32_t memberId) override;
  void SetGuildNotice(Player& sender, const std::string& notice) override;
  void TerminateGuild(Player& sender) override;
  void CreateGuild(Player& sender, const std::string& guildName) override;
  void LeaveGuild(Player& sender) override;

 private:
  Game& game_;
  // Must stay declared before the services: they hold references to it, and members are built in
  // this order and destroyed in reverse, so it exists for as long as they do.
  OnlinePlayers online_;
  ChatRouter chat_;
  GuildService guilds_;
  FriendService friends_;
};

}  // namespace tessera
