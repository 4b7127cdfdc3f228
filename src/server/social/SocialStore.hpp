#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/Guild.hpp"

namespace tessera {

// One entry of a character's friend list as stored: who, and whether ignored. The name and
// level shown are read from the character, so a rename is followed.
struct StoredFriend {
  std::uint32_t characterId = 0;
  bool ignored = false;
  std::string name;       // filled on load
  std::int32_t level = 0;  // filled on load
  bool operator==(const StoredFriend&) const = default;
};

// What the server keeps of guilds and friend lists. A guild is written whole in one
// transaction: its record and every member's rank together, so a crash can never leave a
// member in a guild that does not list it, or two masters.
class SocialStore {
 public:
  virtual ~SocialStore() = default;

  // Every guild with its members (names and levels as stored with the characters, offline).
  virtual std::vector<Guild> loadGuilds() = 0;
  virtual void saveGuild(const Guild& guild) = 0;
  virtual void removeGuild(const std::string& name) = 0;

  virtual std::vector<StoredFriend> loadFriends(std::uint32_t characterId) = 0;
  virtual void saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) = 0;

  // Whether a character of that name exists (case-insensitive), for the whisper's reply.
  virtual bool characterExists(const std::string& name) = 0;
};

}  // namespace tessera
