/*
 * Sends party requests from the client and carries them out on the server. A Cmd method names a
 * command that Register has tied to a Handle method; where a handler needs the sender's party, it
 * takes the id from the player's own `party` value, not from the message, and PartySystem tests
 * membership and mastership. An invitation is not in the party registry: it is an id and a name
 * kept on the invited player, which HandleInviteAccept turns into a party change.
 */
#include "social/PartyCommands.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "social/FriendRules.hpp"
#include "social/PlayerCalls.hpp"
#include "social/SocialRegistry.hpp"

namespace tessera {

namespace {

SocialRegistry& social(Player& p) { return SocialRegistry::of(p.game()); }
// Null when the game has no lookup hook, so callers treat that like an absent player.
Player* find(Player& p, std::uint32_t id) { return social(p).findPlayer ? social(p).findPlayer(id) : nullptr; }
std::int32_t partyIdOf(const Player& p) { return p.party.get().partyId; }

// A null `from` clears the invitation, with 0 and an empty name meaning none. The handlers go by
// the id; the name is an extra for the invited player's owner data and is skipped when there is
// none.
void setInviteFrom(Player& invited, Player* from) {
  invited.partyInviteFrom.set(from != nullptr ? from->id.get() : 0);
  if (PlayerSyncToOwner* o = invited.syncToOwner()) o->partyInviteFromName.set(from != nullptr ? from->name() : "");
}

}  // namespace

bool PartyCommands::Register() {
  // The names must equal those in the senders below. As &= does not short-circuit, a failure
  // leaves the later registrations to be tried.
  bool ok = true;
  ok &= PlayerCalls::Command("CmdPartyInvite", &HandleInvite);
  ok &= PlayerCalls::Command("CmdPartyInviteAccept", &HandleInviteAccept);
  ok &= PlayerCalls::Command("CmdPartyInviteDecline", &HandleInviteDecline);
  ok &= PlayerCalls::Command("CmdPartyInviteCancel", &HandleInviteCancel);
  ok &= PlayerCalls::Command("CmdPartyKick", &HandleKick);
  ok &= PlayerCalls::Command("CmdPartyLeave", &HandleLeave);
  ok &= PlayerCalls::Command("CmdPartySureLeave", &HandleSureLeave);
  ok &= PlayerCalls::Command("CmdPartyDismiss", &HandleDismiss);
  ok &= PlayerCalls::Command("CmdPartySetExperienceShare", &HandleSetExperienceShare);
  ok &= PlayerCalls::Command("CmdPartySetGoldShare", &HandleSetGoldShare);
  return ok;
}

void PartyCommands::CmdPartyInvite(Player& self, std::uint32_t otherId) { self.SendCommand("Player", "CmdPartyInvite", otherId); }
void PartyCommands::CmdPartyInviteAccept(Player& self) { self.SendCommand("Player", "CmdPartyInviteAccept"); }
void PartyCommands::CmdPartyInviteDecline(Player& self) { self.SendCommand("Player", "CmdPartyInviteDecline"); }
void PartyCommands::CmdPartyInviteCancel(Player& self, std::uint32_t idMember) {
  self.SendCommand("Player", "CmdPartyInviteCancel", idMember);
}
void PartyCommands::CmdPartyKick(Player& self, std::uint32_t member) { self.SendCommand("Player", "CmdPartyKick", member); }
void PartyCommands::CmdPartyLeave(Player& self) { self.SendCommand("Player", "CmdPartyLeave"); }
void PartyCommands::CmdPartySureLeave(Player& self) { self.SendCommand("Player", "CmdPartySureLeave"); }
void PartyCommands::CmdPartyDismiss(Player& self) { self.SendCommand("Player", "CmdPartyDismiss"); }
void PartyCommands::CmdPartySetExperienceShare(Player& self, bool value) {
  self.SendCommand("Player", "CmdPartySetExperienceShare", value);
}
void PartyCommands::CmdPartySetGoldShare(Player& self, bool value) {
  self.SendCommand("Player", "CmdPartySetGoldShare", value);
}

// The empty party has id 0, so a player who was reset to it counts as being in none.
bool PartyCommands::InParty(const Player& p) { return p.party.get().partyId > 0; }

void PartyCommands::HandleInvite(Player& self, std::uint32_t otherId) {
  Player* other = find(self, otherId);
  // An invitation to someone who ignores the sender vanishes without a trace, not even a wait.
  if (other != nullptr && FriendRules::Ignores(*other, self.id.get())) return;
  double now = self.networkTime();
  // The sender's wait must be over and their own party must have room; a sender without one
  // passes, since IsFull is false for an id it does not hold. A target with adminLevel 2 or more
  // can be invited only by a sender whose adminLevel is not 0.
  bool allowed = otherId != self.id.get() && other != nullptr && now >= self.nextRiskyActionTime.get() &&
                 (other->adminLevel.get() < 2 || self.adminLevel.get() != 0) &&
                 !social(self).parties.IsFull(partyIdOf(self)) && !InParty(*other);
  if (allowed) {
    setInviteFrom(*other, &self);
    self.game().log().infof("{} invited {} to party", self.name(), other->name());
  }
  // Refused tries restart the wait too. If the wait were 3, a try at time 100 would block until
  // 103, and another at 102 would move that to 105.
  self.nextRiskyActionTime.set(now + self.partyInviteWaitSeconds);
}

void PartyCommands::HandleInviteAccept(Player& self) {
  Player* inviter = find(self, self.partyInviteFrom.get());
  // Things may have changed since the invitation, so both sides are tested again: the accepter may
  // have joined a party, the inviter may be gone.
  if (!InParty(self) && inviter != nullptr) {
    PartySystem& parties = social(self).parties;
    if (!InParty(*inviter)) {
      // The inviter is passed first and so becomes the master of the new party.
      parties.FormParty(inviter->id.get(), self.id.get());
    } else {
      // The inviter has a party by now, perhaps through someone else's acceptance. AddToParty
      // refuses if it has filled up.
      parties.AddToParty(partyIdOf(*inviter), self.id.get());
    }
  }
  // Cleared whatever the outcome, so a failed acceptance needs a new invitation.
  setInviteFrom(self, nullptr);
}

void PartyCommands::HandleInviteDecline(Player& self) { setInviteFrom(self, nullptr); }

void PartyCommands::HandleInviteCancel(Player& self, std::uint32_t idMember) {
  Player* other = find(self, idMember);
  // Another player's invitation may have replaced this one, and that must not be cancelled by the
  // earlier sender.
  if (other != nullptr && other->partyInviteFrom.get() == self.id.get()) setInviteFrom(*other, nullptr);
}

void PartyCommands::HandleKick(Player& self, std::uint32_t member) {
  social(self).parties.KickFromParty(partyIdOf(self), self.id.get(), member);
}
// LeaveParty refuses the master, so for a master this does nothing; HandleSureLeave dismisses the
// party in that case.
void PartyCommands::HandleLeave(Player& self) { social(self).parties.LeaveParty(partyIdOf(self), self.id.get()); }
void PartyCommands::HandleSureLeave(Player& self) {
  social(self).parties.SureLeaveParty(partyIdOf(self), self.id.get());
}
void PartyCommands::HandleDismiss(Player& self) { social(self).parties.DismissParty(partyIdOf(self), self.id.get()); }
void PartyCommands::HandleSetExperienceShare(Player& self, bool value) {
  social(self).parties.SetPartyExperienceShare(partyIdOf(self), self.id.get(), value);
}
void PartyCommands::HandleSetGoldShare(Player& self, bool value) {
  social(self).parties.SetPartyGoldShare(partyIdOf(self), self.id.get(), value);
}

std::vector<Player*> PartyCommands::MembersNear(Player& p) {
  std::vector<Player*> out;
  if (!InParty(p)) return out;
  NetworkIdentity* identity = p.netIdentity();
  if (identity == nullptr) return out;
  // Connections without an identity or a Player are passed over, and so is `p` itself. Membership
  // is read from p's own `party` value, not from the registry.
  for (const auto& [connectionId, c] : identity->observers()) {
    NetworkIdentity* other = c != nullptr ? c->identity() : nullptr;
    if (other == nullptr) continue;
    Player* q = other->gameObject().GetComponent<Player>();
    if (q != nullptr && q != &p && PartySystem::Contains(p.party.get(), q->id.get())) out.push_back(q);
  }
  return out;
}

}  // namespace tessera
