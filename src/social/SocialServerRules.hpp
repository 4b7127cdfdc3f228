#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class Player;

// The bodies of the social commands that the game server owns (chat routing, whispers, guilds,
// friends). The game code reads every command's arguments and hands them here; without a game
// server attached they are dropped.
class SocialServerRules {
 public:
  virtual ~SocialServerRules() = default;

  virtual void MsgLocal(Player& sender, const std::string& message, std::int32_t channel) = 0;
  virtual void MsgLocalCmd(Player& sender, const std::string& text, std::int32_t channel) = 0;
  virtual void MsgWhisper(Player& sender, const std::string& name, const std::string& message) = 0;
  virtual void Writing(Player& sender, bool isWriting) = 0;

  virtual void AddFriend(Player& sender, std::uint32_t playerId, bool ignored) = 0;
  virtual void RemoveFriend(Player& sender, const std::string& playerName) = 0;

  virtual void GuildInvite(Player& sender, std::uint32_t playerId) = 0;
  virtual void GuildInviteAccept(Player& sender) = 0;
  virtual void GuildInviteDecline(Player& sender) = 0;
  virtual void GuildKick(Player& sender, std::uint32_t memberId) = 0;
  virtual void GuildPromote(Player& sender, std::uint32_t memberId) = 0;
  virtual void GuildDemote(Player& sender, std::uint32_t memberId) = 0;
  virtual void GuildHandOver(Player& sender, std::uint32_t memberId) = 0;
  virtual void SetGuildNotice(Player& sender, const std::string& notice) = 0;
  virtual void TerminateGuild(Player& sender) = 0;
  virtual void CreateGuild(Player& sender, const std::string& guildName) = 0;
  virtual void LeaveGuild(Player& sender) = 0;
};

}  // namespace tessera
