/*
 * Carries guild and friend-list requests from client to server, and the guild roster back. A Cmd
 * method sends its own name and arguments as a command of "Player"; Register ties the same name to
 * a local function, which passes the call to the SocialServerRules found through the player's
 * game. The roster goes the other way: targetGuildRoster writes it into the social registry and
 * then calls the onRoster hook.
 */
#include "social/GuildCommands.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "social/GuildMember.hpp"
#include "social/PlayerCalls.hpp"
#include "social/ScoreLeaderBoard.hpp"
#include "social/SocialRegistry.hpp"
#include "social/SocialServerRules.hpp"

namespace tessera {

namespace {

SocialServerRules* rules(Player& p) { return SocialRegistry::of(p.game()).rules; }

// Each body reads its arguments (the registration did) and hands them on when a server is there.
template <class F>
void withRules(Player& p, F f) {
  // Without rules the command is dropped with no reply or error. No permission is tested here: the
  // player and the arguments go on to the rules as they came.
  if (SocialServerRules* r = rules(p)) f(*r);
}

// In these functions `p` is the player who asks and `id` the one acted on, so the rules receive
// both requester and target.
void guildInvite(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.GuildInvite(p, id); }); }
void guildInviteAccept(Player& p) { withRules(p, [&](auto& r) { r.GuildInviteAccept(p); }); }
void guildInviteDecline(Player& p) { withRules(p, [&](auto& r) { r.GuildInviteDecline(p); }); }
void guildKick(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.GuildKick(p, id); }); }
void guildPromote(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.GuildPromote(p, id); }); }
void guildDemote(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.GuildDemote(p, id); }); }
void guildHandOver(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.GuildHandOver(p, id); }); }
void setGuildNotice(Player& p, std::string notice) { withRules(p, [&](auto& r) { r.SetGuildNotice(p, notice); }); }
void terminateGuild(Player& p) { withRules(p, [&](auto& r) { r.TerminateGuild(p); }); }
void createGuild(Player& p, std::string name) { withRules(p, [&](auto& r) { r.CreateGuild(p, name); }); }
void leaveGuild(Player& p) { withRules(p, [&](auto& r) { r.LeaveGuild(p); }); }
// Friends and ignored players share one rule; its last argument picks the kind, false for a friend
// and true for an ignored player.
void addFriend(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.AddFriend(p, id, false); }); }
void addIgnore(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.AddFriend(p, id, true); }); }
// Removal goes by name and passes no kind, unlike adding, which goes by id.
void removeFriend(Player& p, std::string name) { withRules(p, [&](auto& r) { r.RemoveFriend(p, name); }); }

// The three parts replace the client's whole copy rather than merge into it, so a member missing
// from the new list is gone from the roster.
void targetGuildRoster(Player& p, std::string name, std::string notice, std::vector<GuildMember> members) {
  SocialRegistry& s = SocialRegistry::of(p.game());
  s.roster.name = std::move(name);
  s.roster.notice = std::move(notice);
  s.roster.members = std::move(members);
  // The hook may be unset. It runs last so that it sees the complete new roster, not new names
  // beside old members.
  if (s.onRoster) s.onRoster();
}

// Read whole and ignored: nothing shows a leaderboard.
void targetUpdateLeaderBoard(Player&, std::vector<ScoreLeaderBoard>, bool, bool) {}

}  // namespace

bool GuildCommands::Register() {
  // With &= the right side runs even when `ok` is already false, so one failed registration does
  // not keep the later ones from being tried. The result is true when all of them succeeded.
  bool ok = true;
  // The string is the key shared with the sender below, so renaming one side alone breaks the
  // pair. The function's parameters after the Player have to match the sender's arguments in order
  // and type, here one 32-bit id.
  ok &= PlayerCalls::Command("CmdGuildInvite", &guildInvite);
  ok &= PlayerCalls::Command("CmdGuildInviteAccept", &guildInviteAccept);
  ok &= PlayerCalls::Command("CmdGuildInviteDecline", &guildInviteDecline);
  ok &= PlayerCalls::Command("CmdGuildKick", &guildKick);
  ok &= PlayerCalls::Command("CmdGuildPromote", &guildPromote);
  ok &= PlayerCalls::Command("CmdGuildDemote", &guildDemote);
  ok &= PlayerCalls::Command("CmdGuildHandOver", &guildHandOver);
  ok &= PlayerCalls::Command("CmdSetGuildNotice", &setGuildNotice);
  ok &= PlayerCalls::Command("CmdTerminateGuild", &terminateGuild);
  ok &= PlayerCalls::Command("CmdCreateGuild", &createGuild);
  ok &= PlayerCalls::Command("CmdLeaveGuild", &leaveGuild);
  ok &= PlayerCalls::Command("CmdAddFriend", &addFriend);
  ok &= PlayerCalls::Command("CmdAddIgnore", &addIgnore);
  ok &= PlayerCalls::Command("CmdRemoveFriend", &removeFriend);
  ok &= PlayerCalls::Target("TargetGuildRoster", &targetGuildRoster);
  ok &= PlayerCalls::Target("TargetUpdateLeaderBoard", &targetUpdateLeaderBoard);
  return ok;
}

// The senders make no local checks and report no result; a caller cannot tell from the return
// whether the request was granted.
void GuildCommands::CmdGuildInvite(Player& self, std::uint32_t playerId) { self.SendCommand("Player", "CmdGuildInvite", playerId); }
void GuildCommands::CmdGuildInviteAccept(Player& self) { self.SendCommand("Player", "CmdGuildInviteAccept"); }
void GuildCommands::CmdGuildInviteDecline(Player& self) { self.SendCommand("Player", "CmdGuildInviteDecline"); }
void GuildCommands::CmdGuildKick(Player& self, std::uint32_t memberId) { self.SendCommand("Player", "CmdGuildKick", memberId); }
void GuildCommands::CmdGuildPromote(Player& self, std::uint32_t memberId) {
  self.SendCommand("Player", "CmdGuildPromote", memberId);
}
void GuildCommands::CmdGuildDemote(Player& self, std::uint32_t memberId) { self.SendCommand("Player", "CmdGuildDemote", memberId); }
void GuildCommands::CmdGuildHandOver(Player& self, std::uint32_t memberId) {
  self.SendCommand("Player", "CmdGuildHandOver", memberId);
}
void GuildCommands::CmdSetGuildNotice(Player& self, const std::string& notice) {
  self.SendCommand("Player", "CmdSetGuildNotice", notice);
}
void GuildCommands::CmdTerminateGuild(Player& self) { self.SendCommand("Player", "CmdTerminateGuild"); }
void GuildCommands::CmdCreateGuild(Player& self, const std::string& guildName) {
  self.SendCommand("Player", "CmdCreateGuild", guildName);
}
void GuildCommands::CmdLeaveGuild(Player& self) { self.SendCommand("Player", "CmdLeaveGuild"); }
void GuildCommands::CmdAddFriend(Player& self, std::uint32_t playerId) { self.SendCommand("Player", "CmdAddFriend", playerId); }
void GuildCommands::CmdAddIgnore(Player& self, std::uint32_t playerId) { self.SendCommand("Player", "CmdAddIgnore", playerId); }
void GuildCommands::CmdRemoveFriend(Player& self, const std::string& playerName) {
  self.SendCommand("Player", "CmdRemoveFriend", playerName);
}

bool GuildCommands::InGuild(const Player& p) {
  const std::string& g = p.guild.get();
  // A name made of blanks counts as no guild: "" and "  " give false, "Wolves" gives true. The
  // parameter is an unsigned char because std::isspace is undefined for negative char values.
  return std::any_of(g.begin(), g.end(), [](unsigned char c) { return !std::isspace(c); });
}

}  // namespace tessera
