/*
 * Checks guild names and keeps the server's guilds in a map from name to Guild. Adding members and
 * changing ranks follow one path: find the guild, ask its permission query, edit the stored record
 * in place, then log. SetGuildOnline takes no requester, so it asks no permission. A false result
 * means that nothing changed.
 */
#include "social/GuildSystem.hpp"

#include <algorithm>
#include <cctype>

#include "engine/Log.hpp"

namespace tessera {

namespace {

bool nameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative char values, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool GuildSystem::IsValidGuildName(std::string_view name) {
  // The empty name needs its own test, as all_of is true for an empty range. "Wolf_Pack" passes,
  // "Wolf Pack" fails on the blank.
  return !name.empty() && name.size() <= NameMaxLength && std::all_of(name.begin(), name.end(), nameCharacter);
}

const Guild* GuildSystem::Find(const std::string& name) const {
  auto it = guilds_.find(name);
  // The pointer stays valid until this guild is removed, as std::map does not move its elements.
  return it == guilds_.end() ? nullptr : &it->second;
}

bool GuildSystem::NameTaken(std::string_view name) const {
  std::string wanted = lower(name);
  // The map's keys are case-sensitive, so a plain lookup cannot answer this; the keys are lowered
  // and compared one by one.
  return std::any_of(guilds_.begin(), guilds_.end(), [&](const auto& g) { return lower(g.first) == wanted; });
}

bool GuildSystem::AddToGuild(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId,
                             const std::string& memberName, std::int32_t level, bool online) {
  auto it = guilds_.find(guildName);
  if (it == guilds_.end() || !it->second.CanInvite(requester, memberId)) return false;
  // A player belongs to one guild at a time, and to this one once.
  for (const auto& [name, guild] : guilds_) {
    if (guild.GetMemberIndex(memberId) >= 0) return false;
  }
  it->second.members.push_back({memberId, memberName, level, online, "", GuildRank::Member});
  // Looked up after the push_back, which may reallocate `members` and would leave an earlier
  // pointer dangling.
  const GuildMember* r = it->second.member(requester);
  log_.infof("{} added {} to guild: {}", r != nullptr ? r->name : std::to_string(requester), memberName, guildName);
  return true;
}

bool GuildSystem::SetGuildOnline(const std::string& guildName, std::uint32_t memberId, bool online) {
  auto it = guilds_.find(guildName);
  if (it == guilds_.end()) return false;
  int i = it->second.GetMemberIndex(memberId);
  if (i < 0) return false;
  it->second.members[static_cast<std::size_t>(i)].online = online;
  return true;
}

bool GuildSystem::PromoteMember(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId) {
  return ChangeRank(guildName, requester, memberId, +1);
}

bool GuildSystem::DemoteMember(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId) {
  return ChangeRank(guildName, requester, memberId, -1);
}

bool GuildSystem::ChangeRank(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId, int step) {
  auto it = guilds_.find(guildName);
  if (it == guilds_.end()) return false;
  Guild& g = it->second;
  if (step > 0 ? !g.CanPromote(requester, memberId) : !g.CanDemote(requester, memberId)) return false;
  // Both queries require the target to be a member, so the index cannot be -1 here.
  GuildMember& m = g.members[static_cast<std::size_t>(g.GetMemberIndex(memberId))];
  // The queries also keep the step in range: up goes from Member 0 to Vice 1, down from Vice 1 to
  // Member 0. Master is neither given nor taken this way.
  m.rank = static_cast<GuildRank>(static_cast<int>(m.rank) + step);
  const GuildMember* r = g.member(requester);
  log_.infof("{} {} {} in guild: {}", r != nullptr ? r->name : std::to_string(requester),
             step > 0 ? "promoted" : "demoted", m.name, guildName);
  return true;
}

}  // namespace tessera
