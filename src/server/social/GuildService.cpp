/*
 * Manages guilds: founding, invitations, ranks, notice and disbanding, with the registry as the
 * live copy and the store behind it. Create, Accept, Kick, HandOver, SetNotice and Leave prepare a
 * copy of the guild and give it to Commit, which saves it before the registry and the online
 * members see it. ApplyTo sets a player's own guild fields, and SendRoster sends the member list
 * to those online. Invitations live only in memory, one per invited player.
 */
#include "server/social/GuildService.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/social/OnlinePlayers.hpp"
#include "server/social/SocialStore.hpp"
#include "social/FriendRules.hpp"
#include "social/GuildCommands.hpp"
#include "social/GuildSystem.hpp"
#include "social/SocialRegistry.hpp"

namespace tessera {

namespace {

// These fields only show the invitation to its owner; Accept decides by invitations_, not by them.
void setInvitation(Player& p, const std::string& guild, const std::string& from) {
  if (PlayerSyncToOwner* o = p.syncToOwner()) {
    o->guildInviteFrom.set(guild);
    o->guildInviteFromName.set(from);
  }
}

}  // namespace

void GuildService::Load() {
  for (Guild& g : ctx_.store.loadGuilds()) {
    // The online marks are cleared on loading; PlayerEntered sets them again as members come in.
    for (GuildMember& m : g.members) m.online = false;
    ctx_.registry.guilds.Store(std::move(g));
  }
  ctx_.game.log().infof("{} guilds loaded", ctx_.registry.guilds.guilds().size());
}

// Searches the member lists by id instead of relying on the guild name the player carries. The
// result points into the registry, so code that edits members or the notice works on a copy.
const Guild* GuildService::GuildOf(const Player& p) const {
  for (const auto& [name, g] : ctx_.registry.guilds.guilds()) {
    if (g.GetMemberIndex(p.id.get()) >= 0) return &g;
  }
  return nullptr;
}

// Takes the guild by value, so the caller's object stays unchanged. Members who are offline keep
// their last known name and level.
Guild GuildService::Refreshed(Guild guild) const {
  for (GuildMember& m : guild.members) {
    if (Player* p = ctx_.online.Find(m.id)) {
      m.name = p->name();
      m.level = p->level();
      m.online = true;
    } else {
      m.online = false;
    }
  }
  return guild;
}

// Returns false if the save fails, before anything is put in the registry or sent. Only players
// still in the member list are updated here, so whoever removes a member must call ApplyTo with
// nullptr for them.
bool GuildService::Commit(const Guild& changed) {
  Guild guild = Refreshed(changed);
  try {
    ctx_.store.saveGuild(guild);
  } catch (const std::exception& e) {
    ctx_.game.log().errorf("Guild {} could not be saved: {}", guild.name, e.what());
    return false;
  }
  ctx_.registry.guilds.Store(guild);
  for (const GuildMember& m : guild.members) {
    if (Player* p = ctx_.online.Find(m.id)) ApplyTo(*p, &guild);
  }
  SendRoster(guild);
  return true;
}

// A null guild, or one that does not list the player, clears name and rank and sends an empty
// roster. Actual members get their roster from SendRoster instead.
void GuildService::ApplyTo(Player& member, const Guild* guild) {
  const GuildMember* m = guild != nullptr ? guild->member(member.id.get()) : nullptr;
  member.guild.set(m != nullptr ? guild->name : "");
  member.guildRank.set(m != nullptr ? static_cast<std::uint32_t>(m->rank) : 0);
  if (m == nullptr) member.SendTargetRpc(nullptr, "Player", "TargetGuildRoster", std::string(), std::string(),
                                         std::vector<GuildMember>{});
}

void GuildService::SendRoster(const Guild& guild) {
  for (const GuildMember& m : guild.members) {
    if (Player* p = ctx_.online.Find(m.id)) {
      p->SendTargetRpc(nullptr, "Player", "TargetGuildRoster", guild.name, guild.notice, guild.members);
    }
  }
}

void GuildService::PlayerEntered(Player& player) {
  const Guild* g = GuildOf(player);
  if (g == nullptr) {
    ApplyTo(player, nullptr);
    return;
  }
  // The player must already be in ctx_.online at this point, or Refreshed would mark them offline.
  // The result goes to the registry only, without a save.
  Guild guild = Refreshed(*g);
  ctx_.registry.guilds.Store(guild);
  ApplyTo(player, &guild);
  SendRoster(guild);
}

void GuildService::PlayerLeft(Player& player) {
  ClearInvitation(player);
  const Guild* g = GuildOf(player);
  if (g == nullptr) return;
  Guild guild = *g;
  // The mark is cleared by hand because Refreshed would set it again while ctx_.online still lists
  // the player. The loop below leaves the departing player out for the same reason.
  guild.members[static_cast<std::size_t>(guild.GetMemberIndex(player.id.get()))].online = false;
  ctx_.registry.guilds.Store(guild);
  for (const GuildMember& m : guild.members) {
    Player* p = ctx_.online.Find(m.id);
    if (p != nullptr && p != &player) p->SendTargetRpc(nullptr, "Player", "TargetGuildRoster", guild.name, guild.notice, guild.members);
  }
}

void GuildService::Create(Player& sender, const std::string& name) {
  if (GuildOf(sender) != nullptr) return ctx_.Popup(sender, "You are already in a guild.");
  if (!GuildSystem::IsValidGuildName(name)) {
    return ctx_.Popup(sender, "A guild name has 1 to 16 letters, digits or _.");
  }
  if (ctx_.registry.guilds.NameTaken(name)) return ctx_.Popup(sender, "That guild name is taken.");
  // The balance is checked before Commit and reduced after it, so a founder who cannot pay never
  // gets as far as the store.
  if (sender.coins.get() < kCreationPrice) return ctx_.Popup(sender, "A guild costs 900 gems.");
  Guild guild = Guild::Found(name, sender.id.get(), sender.name(), sender.level());
  // The guild is written first: a failed write must not cost the gems.
  if (!Commit(guild)) return ctx_.Popup(sender, "The guild could not be created.");
  sender.coins.set(sender.coins.get() - kCreationPrice);
  // onPaid is optional and runs only once the gems have been taken.
  if (onPaid) onPaid(sender);
  ctx_.game.log().infof("{} created the guild {}", sender.name(), name);
}

// A target who ignores the sender is skipped silently, so the sender does not learn of it. The
// waiting time is checked and started last, so a refused invitation costs nothing. It uses the
// same nextRiskyActionTime as trade requests, so either action delays the other.
void GuildService::Invite(Player& sender, std::uint32_t targetId) {
  const Guild* guild = GuildOf(sender);
  Player* target = ctx_.online.Find(targetId);
  if (guild == nullptr || target == nullptr || !guild->CanInvite(sender.id.get(), targetId)) return;
  if (FriendRules::Ignores(*target, sender.id.get())) return;
  if (GuildOf(*target) != nullptr) return ctx_.Popup(sender, target->name() + " is already in a guild.");
  double now = ctx_.now();
  if (now < sender.nextRiskyActionTime.get()) return;
  sender.nextRiskyActionTime.set(now + sender.partyInviteWaitSeconds);
  // Keyed by the invited player: a second invitation replaces the first, whichever guild it comes
  // from.
  invitations_[targetId] = {guild->name, sender.id.get()};
  setInvitation(*target, guild->name, sender.name());
}

void GuildService::ClearInvitation(Player& invited) {
  invitations_.erase(invited.id.get());
  setInvitation(invited, "", "");
}

void GuildService::Accept(Player& sender) {
  auto it = invitations_.find(sender.id.get());
  if (it == invitations_.end()) return ClearInvitation(sender);
  // Copied before ClearInvitation erases the map entry that the iterator points to. The invitation
  // is used up even if joining fails below.
  Invitation invitation = it->second;
  ClearInvitation(sender);
  if (GuildOf(sender) != nullptr) return;
  // The guild is looked up by name again, as it may have been disbanded since the invitation.
  const Guild* g = ctx_.registry.guilds.Find(invitation.guild);
  if (g == nullptr) return ctx_.Popup(sender, "That guild no longer exists.");
  // The inviter's right is checked again now: a kicked or demoted inviter cannot add anyone.
  Guild guild = *g;
  if (!guild.CanInvite(invitation.from, sender.id.get())) return ctx_.Popup(sender, "The invitation is no longer valid.");
  guild.members.push_back({sender.id.get(), sender.name(), sender.level(), true, "", GuildRank::Member});
  if (Commit(guild)) {
    ctx_.game.log().infof("{} joined the guild {}", sender.name(), guild.name);
  }
}

void GuildService::Decline(Player& sender) { ClearInvitation(sender); }

void GuildService::Kick(Player& sender, std::uint32_t memberId) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr || !g->CanKick(sender.id.get(), memberId)) return;
  Guild guild = *g;
  // The name is read before the erase, because the log line needs it afterwards.
  std::string name = guild.member(memberId)->name;
  guild.members.erase(guild.members.begin() + guild.GetMemberIndex(memberId));
  if (!Commit(guild)) return;
  if (Player* kicked = ctx_.online.Find(memberId)) {
    // Commit reaches only the remaining members, so the kicked player's fields are cleared here if
    // they are online.
    ApplyTo(*kicked, nullptr);
    ctx_.Popup(*kicked, "You were removed from the guild " + guild.name + ".");
  }
  ctx_.game.log().infof("{} kicked {} from guild: {}", sender.name(), name, guild.name);
}

// PromoteMember checks the right and changes the rank in the registry itself; Commit runs only if
// it returns true, and takes the changed guild on to the store and the members. Demote works the
// same way.
void GuildService::Promote(Player& sender, std::uint32_t memberId) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr) return;
  std::string name = g->name;
  if (ctx_.registry.guilds.PromoteMember(name, sender.id.get(), memberId)) Commit(*ctx_.registry.guilds.Find(name));
}

void GuildService::Demote(Player& sender, std::uint32_t memberId) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr) return;
  std::string name = g->name;
  if (ctx_.registry.guilds.DemoteMember(name, sender.id.get(), memberId)) Commit(*ctx_.registry.guilds.Find(name));
}

// Both rank changes are made in one copy and saved together, so the guild is not stored with the
// old and the new master side by side.
void GuildService::HandOver(Player& sender, std::uint32_t memberId) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr || !g->CanHandOver(sender.id.get(), memberId)) return;
  Guild guild = *g;
  for (GuildMember& m : guild.members) {
    if (m.id == memberId) m.rank = GuildRank::Master;
    if (m.id == sender.id.get()) m.rank = GuildRank::Vice;
  }
  if (Commit(guild)) ctx_.game.log().infof("{} handed the guild {} over", sender.name(), guild.name);
}

void GuildService::SetNotice(Player& sender, const std::string& notice) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr || !g->CanNotify(sender.id.get())) return;
  double now = ctx_.now();
  // The wait is kept per guild name, not per player, so a notice from one member also delays the
  // next from another.
  auto last = lastNotice_.find(g->name);
  if (last != lastNotice_.end() && now - last->second < GuildSystem::NoticeWaitSeconds) return;
  Guild guild = *g;
  guild.notice = notice.substr(0, GuildSystem::NoticeMaxLength);
  lastNotice_[guild.name] = now;
  Commit(guild);
}

void GuildService::Terminate(Player& sender) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr || !g->CanTerminate(sender.id.get())) return;
  // Copied because g points into the registry, whose entry is removed below while the name is
  // still needed for the log.
  std::string name = g->name;
  try {
    // The store comes first: if the removal fails, the guild stays in the registry and its members
    // keep it.
    ctx_.store.removeGuild(name);
  } catch (const std::exception& e) {
    ctx_.game.log().errorf("Guild {} could not be removed: {}", name, e.what());
    return;
  }
  ctx_.registry.guilds.Remove(name);
  ApplyTo(sender, nullptr);
  ctx_.game.log().infof("{} disbanded the guild {}", sender.name(), name);
}

void GuildService::Leave(Player& sender) {
  const Guild* g = GuildOf(sender);
  if (g == nullptr) return;
  // Someone alone in the guild is told to disband it; in a larger guild, a refused player is told
  // to hand it over first.
  if (!g->CanLeave(sender.id.get())) {
    return ctx_.Popup(sender, g->members.size() == 1 ? "Disband the guild to leave it."
                                                     : "Hand the guild over before you leave it.");
  }
  Guild guild = *g;
  guild.members.erase(guild.members.begin() + guild.GetMemberIndex(sender.id.get()));
  if (!Commit(guild)) return;
  // The leaver is no longer in the list that Commit went through, so their own fields are cleared
  // separately.
  ApplyTo(sender, nullptr);
  ctx_.game.log().infof("{} left the guild {}", sender.name(), guild.name);
}

}  // namespace tessera
