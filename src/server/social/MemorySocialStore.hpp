#pragma once

#include <map>

#include "server/social/SocialStore.hpp"

namespace tessera {

// A store that keeps everything in memory, for servers run without persistence of their social
// data (tests, and a store backend that has no tables for it yet).
class MemorySocialStore : public SocialStore {
 public:
  std::vector<Guild> loadGuilds() override;
  void saveGuild(const Guild& guild) override { guilds_[guild.name] = guild; }
  void removeGuild(const std::string& name) override { guilds_.erase(name); }
  std::vector<StoredFriend> loadFriends(std::uint32_t characterId) override;
  void saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) override {
    friends_[characterId] = entries;
  }
  bool characterExists(const std::string&) override { return false; }

 private:
  std::map<std::string, Guild> guilds_;
  std::map<std::uint32_t, std::vector<StoredFriend>> friends_;
};

}  // namespace tessera
