#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class Player;

// The guild and friend-list commands: the client's senders, and the registration that hands
// each received command to the game server's rules. The roster target call fills the client's
// copy of its guild.
class GuildCommands {
 public:
  static bool Register();

  static void CmdGuildInvite(Player& self, std::uint32_t playerId);
  static void CmdGuildInviteAccept(Player& self);
  static void CmdGuildInviteDecline(Player& self);
  static void CmdGuildKick(Player& self, std::uint32_t memberId);
  static void CmdGuildPromote(Player& self, std::uint32_t memberId);
  static void CmdGuildDemote(Player& self, std::uint32_t memberId);
  static void CmdGuildHandOver(Player& self, std::uint32_t memberId);
  static void CmdSetGuildNotice(Player& self, const std::string& notice);
  static void CmdTerminateGuild(Player& self);
  static void CmdCreateGuild(Player& self, const std::string& guildName);
  static void CmdLeaveGuild(Player& self);

  static void CmdAddFriend(Player& self, std::uint32_t playerId);
  static void CmdAddIgnore(Player& self, std::uint32_t playerId);
  static void CmdRemoveFriend(Player& self, const std::string& playerName);

  static bool InGuild(const Player& p);
};

}  // namespace tessera
