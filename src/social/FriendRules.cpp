/*
 * Answers questions on a list that mixes friends and ignored players. The two ignore tests fetch
 * it through ListOf, while counting and paging work on a list passed in; the `ignored` flag tells
 * the kinds apart.
 */
#include "social/FriendRules.hpp"

#include <algorithm>

#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"

namespace tessera {

const std::vector<Friend>& FriendRules::ListOf(const Player& player) {
  // A shared empty list stands in when there is no owner data, so callers can iterate without a
  // null test.
  static const std::vector<Friend> none;
  const PlayerSyncToOwner* owner = player.syncToOwner();
  return owner != nullptr ? owner->friendList.items() : none;
}

bool FriendRules::Ignores(const Player& player, std::uint32_t otherId) {
  const auto& list = ListOf(player);
  return std::any_of(list.begin(), list.end(), [&](const Friend& f) { return f.ignored && f.id == otherId; });
}

bool FriendRules::IgnoresName(const Player& player, const std::string& name) {
  const auto& list = ListOf(player);
  return std::any_of(list.begin(), list.end(), [&](const Friend& f) { return f.ignored && f.name == name; });
}

std::size_t FriendRules::CountOfKind(const std::vector<Friend>& list, bool ignored) {
  return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [&](const Friend& f) { return f.ignored == ignored; }));
}

std::vector<Friend> FriendRules::Page(const std::vector<Friend>& list, bool ignored, int page) {
  std::vector<Friend> out;
  if (page < 0) return out;
  // Skipping counts entries of the wanted kind alone: page 2 skips 20 of them. Negative pages have
  // left already, as this cast would turn them into a huge count.
  std::size_t skip = static_cast<std::size_t>(page) * kPageSize;
  for (const Friend& f : list) {
    if (f.ignored != ignored) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (out.size() == kPageSize) break;
    out.push_back(f);
  }
  return out;
}

int FriendRules::LastPage(const std::vector<Friend>& list, bool ignored) {
  std::size_t n = CountOfKind(list, ignored);
  // 23 entries give 22 / 10 = 2, and 20 give 19 / 10 = 1. Zero needs its own case because the
  // unsigned n - 1 would wrap.
  return n == 0 ? 0 : static_cast<int>((n - 1) / kPageSize);
}

}  // namespace tessera
