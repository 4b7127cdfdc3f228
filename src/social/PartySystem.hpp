#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "social/Party.hpp"

namespace tessera {

class Log;
class Player;

// The server's parties by id. Every change ends by sending each affected member's player its
// new `party` value; members who are not online are skipped.
class PartySystem {
 public:
  static constexpr std::size_t Capacity = 15;
  static constexpr float BonusExperiencePerMember = 0.6f;

  using FindPlayer = std::function<Player*(std::uint32_t id)>;
  PartySystem(Log& log, FindPlayer findPlayer) : log_(log), findPlayer_(std::move(findPlayer)) {}

  static const Party& Empty();
  static bool Contains(const Party& party, std::uint32_t member);
  static std::uint32_t Master(const Party& party);
  static std::size_t Size(const Party& party);

  const Party* Find(std::int32_t partyId) const;
  bool IsFull(std::int32_t partyId) const;

  std::int32_t FormParty(std::uint32_t creator, std::uint32_t firstMember);
  bool AddToParty(std::int32_t partyId, std::uint32_t member);
  void KickFromParty(std::int32_t partyId, std::uint32_t requester, std::uint32_t member);
  void LeaveParty(std::int32_t partyId, std::uint32_t member);
  void SureLeaveParty(std::int32_t partyId, std::uint32_t member);
  void DismissParty(std::int32_t partyId, std::uint32_t requester);
  void SetPartyExperienceShare(std::int32_t partyId, std::uint32_t requester, bool value);
  void SetPartyGoldShare(std::int32_t partyId, std::uint32_t requester, bool value);
  // A member gone for good: the master's role passes to the next member in order, and a party
  // left with one member ends.
  void MemberDisconnected(std::int32_t partyId, std::uint32_t member);

  std::size_t count() const { return parties_.size(); }

 private:
  void BroadcastChanges(const Party& party);
  void SendTo(std::uint32_t member, const Party& party);
  void Remove(Party& party, std::uint32_t member);

  Log& log_;
  FindPlayer findPlayer_;
  std::map<std::int32_t, Party> parties_;
  std::int32_t nextPartyId_ = 1;
};

}  // namespace tessera
