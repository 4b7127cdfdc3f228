#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "social/Friend.hpp"

namespace tessera {

class Player;

// Questions about a player's friend list, which holds friends and ignored players alike.
class FriendRules {
 public:
  static constexpr std::size_t kPageSize = 10;

  static const std::vector<Friend>& ListOf(const Player& player);
  // The server's test: ids survive a rename, names do not.
  static bool Ignores(const Player& player, std::uint32_t otherId);
  // The client's test of a chat sender, who arrives by name only: an exact match.
  static bool IgnoresName(const Player& player, const std::string& name);
  static std::size_t CountOfKind(const std::vector<Friend>& list, bool ignored);
  // The entries of one kind shown on a page, in list order.
  static std::vector<Friend> Page(const std::vector<Friend>& list, bool ignored, int page);
  static int LastPage(const std::vector<Friend>& list, bool ignored);
};

}  // namespace tessera
