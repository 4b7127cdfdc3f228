/*
 * Ties the chat, guild and friend services to one game and one list of online players. The
 * constructor enters this object in the game's SocialRegistry as player lookup and rules, then
 * loads the guilds; the destructor withdraws it. Players entering and leaving are passed through
 * the services in a fixed order, and each social command is forwarded to the service that carries
 * it out.
 */
#include "server/social/ServerSocial.hpp"

#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "social/PartySystem.hpp"
#include "social/SocialRegistry.hpp"

namespace tessera {

namespace {
SocialContext contextOf(Game& game, OnlinePlayers& online, SocialStore& store) {
  return SocialContext{game, online, SocialRegistry::of(game), store};
}
}  // namespace

ServerSocial::ServerSocial(Game& game, SocialStore& store)
    : game_(game),
      chat_(contextOf(game, online_, store)),
      guilds_(contextOf(game, online_, store)),
      friends_(contextOf(game, online_, store)) {
  SocialRegistry& registry = SocialRegistry::of(game);
  // The lambda captures this, so it must not stay in the registry after this object is gone; the
  // destructor clears it.
  registry.findPlayer = [this](std::uint32_t id) { return online_.Find(id); };
  registry.rules = this;
  guilds_.Load();
}

ServerSocial::~ServerSocial() {
  if (SocialRegistry* registry = game_.findService<SocialRegistry>()) {
    // Cleared only while it still points here, so rules set by another object stay in force.
    if (registry->rules == this) registry->rules = nullptr;
    registry->findPlayer = nullptr;
  }
}

void ServerSocial::PlayerEntered(Player& player) {
  // Added first, so the player can already be found in online_ while the guild and friend services
  // handle the entry.
  online_.Add(player);
  guilds_.PlayerEntered(player);
  friends_.PlayerEntered(player);
}

void ServerSocial::PlayerLeft(Player& player) {
  PartySystem& parties = SocialRegistry::of(game_).parties;
  parties.MemberDisconnected(player.party.get().partyId, player.id.get());
  // Invitations that name the leaver go with it.
  for (Player* other : online_.All()) {
    // An invitation is kept on the invited player as the inviter's id, and 0 stands for none, so
    // every online player has to be looked at.
    if (other->partyInviteFrom.get() == player.id.get()) other->partyInviteFrom.set(0);
  }
  guilds_.PlayerLeft(player);
  friends_.PlayerLeft(player);
  chat_.Forget(player);
  // Removed last, because the services above share online_ and can still find the leaver there
  // while they finish.
  online_.Remove(player);
}

void ServerSocial::MsgLocal(Player& s, const std::string& m, std::int32_t c) { chat_.MsgLocal(s, m, c); }
void ServerSocial::MsgLocalCmd(Player& s, const std::string& t, std::int32_t c) { chat_.MsgLocalCmd(s, t, c); }
void ServerSocial::MsgWhisper(Player& s, const std::string& n, const std::string& m) { chat_.MsgWhisper(s, n, m); }
void ServerSocial::Writing(Player& s, bool w) { chat_.Writing(s, w); }
void ServerSocial::AddFriend(Player& s, std::uint32_t id, bool ignored) { friends_.Add(s, id, ignored); }
void ServerSocial::RemoveFriend(Player& s, const std::string& name) { friends_.Remove(s, name); }
void ServerSocial::GuildInvite(Player& s, std::uint32_t id) { guilds_.Invite(s, id); }
void ServerSocial::GuildInviteAccept(Player& s) { guilds_.Accept(s); }
void ServerSocial::GuildInviteDecline(Player& s) { guilds_.Decline(s); }
void ServerSocial::GuildKick(Player& s, std::uint32_t id) { guilds_.Kick(s, id); }
void ServerSocial::GuildPromote(Player& s, std::uint32_t id) { guilds_.Promote(s, id); }
void ServerSocial::GuildDemote(Player& s, std::uint32_t id) { guilds_.Demote(s, id); }
void ServerSocial::GuildHandOver(Player& s, std::uint32_t id) { guilds_.HandOver(s, id); }
void ServerSocial::SetGuildNotice(Player& s, const std::string& n) { guilds_.SetNotice(s, n); }
void ServerSocial::TerminateGuild(Player& s) { guilds_.Terminate(s); }
void ServerSocial::CreateGuild(Player& s, const std::string& n) { guilds_.Create(s, n); }
void ServerSocial::LeaveGuild(Player& s) { guilds_.Leave(s); }

}  // namespace tessera
