/*
 * Keeps the parties by id and pushes changes to the members' own `party` values. Edits are made on
 * a copy, which BroadcastChanges sends to the members in it and stores, so registry and players
 * hold the same data. The first entry of `members` is the master, so edits have to keep the order.
 * Someone who leaves is no longer in the copy and is sent Empty() separately.
 */
#include "social/PartySystem.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "player/Player.hpp"

namespace tessera {

namespace {

// Reads a null member array as an empty one, so the queries need no null test of their own.
const std::vector<std::uint32_t>& membersOf(const Party& p) {
  static const std::vector<std::uint32_t> none;
  return p.members ? *p.members : none;
}

std::string nameOf(Player* p, std::uint32_t id) { return p != nullptr ? p->name() : std::to_string(id); }

}  // namespace

const Party& PartySystem::Empty() {
  static const Party empty{};
  return empty;
}

bool PartySystem::Contains(const Party& party, std::uint32_t member) {
  const auto& m = membersOf(party);
  return std::find(m.begin(), m.end(), member) != m.end();
}

std::uint32_t PartySystem::Master(const Party& party) {
  const auto& m = membersOf(party);
  // 0 stands for no master.
  return m.empty() ? 0 : m.front();
}

std::size_t PartySystem::Size(const Party& party) { return membersOf(party).size(); }

const Party* PartySystem::Find(std::int32_t partyId) const {
  auto it = parties_.find(partyId);
  return it == parties_.end() ? nullptr : &it->second;
}

bool PartySystem::IsFull(std::int32_t partyId) const {
  const Party* p = Find(partyId);
  return p != nullptr && Size(*p) >= Capacity;
}

void PartySystem::SendTo(std::uint32_t member, const Party& party) {
  // A member who is not found is skipped, and the registry change still goes ahead.
  if (Player* p = findPlayer_(member)) p->party.set(party);
}

void PartySystem::BroadcastChanges(const Party& party) {
  for (std::uint32_t m : membersOf(party)) SendTo(m, party);
  parties_[party.partyId] = party;
}

std::int32_t PartySystem::FormParty(std::uint32_t creator, std::uint32_t firstMember) {
  std::int32_t id = nextPartyId_++;
  // The creator goes first and is therefore the master; both sharing flags start on. Membership in
  // another party is not tested here, HandleInviteAccept does that beforehand.
  Party party{id, std::vector<std::uint32_t>{creator, firstMember}, true, true};
  BroadcastChanges(party);
  log_.infof("{} formed a new party with {}", nameOf(findPlayer_(creator), creator),
             nameOf(findPlayer_(firstMember), firstMember));
  return id;
}

bool PartySystem::AddToParty(std::int32_t partyId, std::uint32_t member) {
  auto it = parties_.find(partyId);
  if (it == parties_.end() || Size(it->second) >= Capacity || Contains(it->second, member)) return false;
  Party party = it->second;
  party.members->push_back(member);
  BroadcastChanges(party);
  log_.infof("{} was added to party {}", nameOf(findPlayer_(member), member), partyId);
  return true;
}

void PartySystem::KickFromParty(std::int32_t partyId, std::uint32_t requester, std::uint32_t member) {
  const Party* p = Find(partyId);
  if (p == nullptr || Master(*p) != requester || !Contains(*p, member) || member == requester) return;
  // Sharing the leave path means that a kick from a party of two also dissolves it.
  LeaveParty(partyId, member);
}

void PartySystem::Remove(Party& party, std::uint32_t member) {
  // The array must be set; both callers have passed Contains, which is false for a null one. The
  // erase keeps the order of the others, so the front is still the right master.
  auto& m = *party.members;
  m.erase(std::remove(m.begin(), m.end(), member), m.end());
}

void PartySystem::LeaveParty(std::int32_t partyId, std::uint32_t member) {
  auto it = parties_.find(partyId);
  // As the master is refused, at least that one entry remains after the removal, and 1 is the
  // smallest size below.
  if (it == parties_.end() || Master(it->second) == member || !Contains(it->second, member)) return;
  Party party = it->second;
  Remove(party, member);
  // A party of one is dissolved: when 9 leaves {7, 9}, both get Empty() and the entry goes. When 9
  // leaves {7, 9, 12}, the party lives on as {7, 12}.
  if (Size(party) == 1) {
    SendTo(party.members->front(), Empty());
    SendTo(member, Empty());
    parties_.erase(it);
  } else {
    BroadcastChanges(party);
    SendTo(member, Empty());
  }
  log_.infof("{} left the party", nameOf(findPlayer_(member), member));
}

void PartySystem::SureLeaveParty(std::int32_t partyId, std::uint32_t member) {
  const Party* p = Find(partyId);
  if (p == nullptr) return;
  if (Master(*p) == member) {
    DismissParty(partyId, member);
  } else {
    LeaveParty(partyId, member);
  }
}

void PartySystem::DismissParty(std::int32_t partyId, std::uint32_t requester) {
  auto it = parties_.find(partyId);
  if (it == parties_.end() || Master(it->second) != requester) return;
  // Copied because the erase destroys the entry while its members still have to be told.
  Party party = it->second;
  parties_.erase(it);
  for (std::uint32_t m : membersOf(party)) SendTo(m, Empty());
  log_.infof("{} dismissed the party", nameOf(findPlayer_(requester), requester));
}

void PartySystem::SetPartyExperienceShare(std::int32_t partyId, std::uint32_t requester, bool value) {
  const Party* p = Find(partyId);
  if (p == nullptr || Master(*p) != requester) return;
  Party party = *p;
  party.shareExperience = value;
  BroadcastChanges(party);
}

void PartySystem::SetPartyGoldShare(std::int32_t partyId, std::uint32_t requester, bool value) {
  const Party* p = Find(partyId);
  if (p == nullptr || Master(*p) != requester) return;
  Party party = *p;
  party.shareGold = value;
  BroadcastChanges(party);
}

void PartySystem::MemberDisconnected(std::int32_t partyId, std::uint32_t member) {
  auto it = parties_.find(partyId);
  if (it == parties_.end() || !Contains(it->second, member)) return;
  Party party = it->second;
  // Read before Remove, which may put someone else first.
  bool wasMaster = Master(party) == member;
  Remove(party, member);
  // Unlike in LeaveParty the master may go: {7, 9, 12} without 7 becomes {9, 12}, led by 9. With
  // one or none left the party is dissolved. The disconnected player is sent nothing.
  if (Size(party) <= 1) {
    for (std::uint32_t m : membersOf(party)) SendTo(m, Empty());
    parties_.erase(it);
  } else {
    BroadcastChanges(party);
  }
  log_.infof("{} left the party{}", nameOf(findPlayer_(member), member),
             wasMaster && Size(party) > 1 ? ", the next member leads it" : "");
}

}  // namespace tessera
