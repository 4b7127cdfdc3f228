#pragma once

#include <cstdint>
#include <vector>

namespace tessera {

class Player;

// The party commands: what the client sends and the server's rule for each. The rules work on
// the Game's party registry and find the other players through it.
class PartyCommands {
 public:
  static bool Register();

  // Client.
  static void CmdPartyInvite(Player& self, std::uint32_t otherId);
  static void CmdPartyInviteAccept(Player& self);
  static void CmdPartyInviteDecline(Player& self);
  static void CmdPartyInviteCancel(Player& self, std::uint32_t idMember);
  static void CmdPartyKick(Player& self, std::uint32_t member);
  static void CmdPartyLeave(Player& self);
  static void CmdPartySureLeave(Player& self);
  static void CmdPartyDismiss(Player& self);
  static void CmdPartySetExperienceShare(Player& self, bool value);
  static void CmdPartySetGoldShare(Player& self, bool value);

  // Server.
  static void HandleInvite(Player& self, std::uint32_t otherId);
  static void HandleInviteAccept(Player& self);
  static void HandleInviteDecline(Player& self);
  static void HandleInviteCancel(Player& self, std::uint32_t idMember);
  static void HandleKick(Player& self, std::uint32_t member);
  static void HandleLeave(Player& self);
  static void HandleSureLeave(Player& self);
  static void HandleDismiss(Player& self);
  static void HandleSetExperienceShare(Player& self, bool value);
  static void HandleSetGoldShare(Player& self, bool value);

  static bool InParty(const Player& p);
  // The party members among the players observing `p`, in observer order (experience share).
  static std::vector<Player*> MembersNear(Player& p);
};

}  // namespace tessera
