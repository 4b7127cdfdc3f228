#pragma once

#include "server/social/SocialStore.hpp"

namespace tessera {

class SqlConnection;

// Guilds and friend lists in the server's database, SQLite or PostgreSQL (the SQL is written
// once over SqlConnection, as the other stores are).
class SqliteSocialStore : public SocialStore {
 public:
  explicit SqliteSocialStore(SqlConnection& db) : db_(db) {}

  std::vector<Guild> loadGuilds() override;
  void saveGuild(const Guild& guild) override;
  void removeGuild(const std::string& name) override;
  std::vector<StoredFriend> loadFriends(std::uint32_t characterId) override;
  void saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) override;
  bool characterExists(const std::string& name) override;

 private:
  SqlConnection& db_;
};

}  // namespace tessera
