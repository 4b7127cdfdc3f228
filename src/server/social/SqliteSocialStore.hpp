#pragma once

#include "server/social/SocialStore.hpp"

namespace tessera {

class Database;

// Guilds and friend lists in the server's SQLite database.
class SqliteSocialStore : public SocialStore {
 public:
  explicit SqliteSocialStore(Database& db) : db_(db) {}

  std::vector<Guild> loadGuilds() override;
  void saveGuild(const Guild& guild) override;
  void removeGuild(const std::string& name) override;
  std::vector<StoredFriend> loadFriends(std::uint32_t characterId) override;
  void saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) override;
  bool characterExists(const std::string& name) override;

 private:
  Database& db_;
};

}  // namespace tessera
