#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "social/GuildMember.hpp"

namespace tessera {

// A guild: its name (the key), its notice and its members. The permission queries take player
// ids; "member" means found in `members` by id.
struct Guild {
  // The rank thresholds of the permission rules.
  static constexpr GuildRank InviteMinRank = GuildRank::Vice;
  static constexpr GuildRank KickMinRank = GuildRank::Vice;
  static constexpr GuildRank PromoteMinRank = GuildRank::Master;
  static constexpr GuildRank NotifyMinRank = GuildRank::Vice;
  static constexpr std::size_t MaxCapacity = 50;

  std::string name;
  std::string notice;
  std::vector<GuildMember> members;

  bool operator==(const Guild&) const = default;

  // A new guild: an empty notice and its founder as the online master.
  static Guild Found(std::string name, std::uint32_t founderId, std::string founderName, std::int32_t level);

  bool empty() const { return name.empty(); }
  int GetMemberIndex(std::uint32_t id) const;
  const GuildMember* member(std::uint32_t id) const;
  std::uint32_t masterId() const;
  std::string masterName() const;

  bool CanLeave(std::uint32_t requester) const;
  bool CanTerminate(std::uint32_t requester) const;
  bool CanNotify(std::uint32_t requester) const;
  bool CanInvite(std::uint32_t requester, std::uint32_t target) const;
  bool CanKick(std::uint32_t requester, std::uint32_t target) const;
  bool CanPromote(std::uint32_t requester, std::uint32_t target) const;
  bool CanDemote(std::uint32_t requester, std::uint32_t target) const;
  // The master hands the role to another member, who must not be the master already.
  bool CanHandOver(std::uint32_t requester, std::uint32_t target) const;
};

}  // namespace tessera
