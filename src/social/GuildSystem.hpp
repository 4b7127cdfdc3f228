#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "social/Guild.hpp"

namespace tessera {

class Log;

// The server's guilds by name and the registry operations the guild rules allow. Every change
// goes through here so that the caller can persist the guild it returns.
class GuildSystem {
 public:
  static constexpr std::size_t NameMaxLength = 16;
  static constexpr std::size_t NoticeMaxLength = 30;
  static constexpr double NoticeWaitSeconds = 5.0;

  explicit GuildSystem(Log& log) : log_(log) {}

  // At most 16 characters, each a letter, a digit or an underscore.
  static bool IsValidGuildName(std::string_view name);

  const Guild* Find(const std::string& name) const;
  // Names are unique without regard to case, so "Wolves" and "wolves" cannot both exist.
  bool NameTaken(std::string_view name) const;
  const std::map<std::string, Guild>& guilds() const { return guilds_; }
  void Store(Guild guild) { guilds_[guild.name] = std::move(guild); }
  void Remove(const std::string& name) { guilds_.erase(name); }

  // Each returns whether it changed the guild.
  bool AddToGuild(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId,
                  const std::string& memberName, std::int32_t level, bool online);
  bool SetGuildOnline(const std::string& guildName, std::uint32_t memberId, bool online);
  bool PromoteMember(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId);
  bool DemoteMember(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId);

 private:
  bool ChangeRank(const std::string& guildName, std::uint32_t requester, std::uint32_t memberId, int step);

  Log& log_;
  std::map<std::string, Guild> guilds_;
};

}  // namespace tessera
