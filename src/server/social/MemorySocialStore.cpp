/*
 * Hands out copies of the guilds and friend lists held in memory, so a caller may change what it
 * receives.
 */
#include "server/social/MemorySocialStore.hpp"

namespace tessera {

std::vector<Guild> MemorySocialStore::loadGuilds() {
  std::vector<Guild> out;
  for (const auto& [name, g] : guilds_) out.push_back(g);
  return out;
}

std::vector<StoredFriend> MemorySocialStore::loadFriends(std::uint32_t characterId) {
  auto it = friends_.find(characterId);
  return it == friends_.end() ? std::vector<StoredFriend>{} : it->second;
}

}  // namespace tessera
