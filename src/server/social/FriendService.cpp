/*
 * Keeps each online player's friend list in step with the store and with who is online.
 * PlayerEntered fills the replicated list from the store and then updates the entry for that
 * player in other people's lists; PlayerLeft does the latter with the mark off. Add and Remove
 * change the sender's list and write it out through Save. Friends and ignored players share this
 * one list, told apart by the ignored flag.
 */
#include "server/social/FriendService.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/social/OnlinePlayers.hpp"
#include "server/social/SocialStore.hpp"
#include "social/FriendRules.hpp"

namespace tessera {

void FriendService::PlayerEntered(Player& player) {
  PlayerSyncToOwner* owner = player.syncToOwner();
  if (owner == nullptr) return;
  std::vector<StoredFriend> stored;
  try {
    stored = ctx_.store.loadFriends(player.id.get());
  } catch (const std::exception& e) {
    ctx_.game.log().errorf("Friends of {} could not be read: {}", player.name(), e.what());
  }
  owner->friendList.Clear();
  for (const StoredFriend& s : stored) {
    // For a friend who is online, the live name and level are used, since the stored ones date
    // from the last save.
    Player* online = ctx_.online.Find(s.characterId);
    owner->friendList.Add({s.characterId, online != nullptr, online != nullptr ? online->name() : s.name,
                                 online != nullptr ? online->level() : s.level, s.ignored});
  }
  MarkOnline(player, true);
}

void FriendService::PlayerLeft(Player& player) { MarkOnline(player, false); }

// Goes through the lists of everyone online, as no index tells who lists a player. Ignored entries
// are passed over. Only the live lists change here; nothing is saved.
void FriendService::MarkOnline(Player& player, bool online) {
  for (Player* other : ctx_.online.All()) {
    if (other == &player) continue;
    PlayerSyncToOwner* o = other->syncToOwner();
    if (o == nullptr) continue;
    for (std::size_t i = 0; i < o->friendList.size(); ++i) {
      Friend f = o->friendList[i];
      if (f.id != player.id.get() || f.ignored) continue;
      f.online = online;
      f.name = player.name();
      f.level = player.level();
      // Entries are edited as copies and put back through Set only if something differs, which
      // avoids needless updates.
      if (!(f == o->friendList[i])) o->friendList.Set(i, f);
    }
  }
}

// Writes the whole list, not just the change. If that fails, the error is logged and the live list
// stays as it is.
void FriendService::Save(Player& owner) {
  std::vector<StoredFriend> entries;
  for (const Friend& f : FriendRules::ListOf(owner)) entries.push_back({f.id, f.ignored, f.name, f.level});
  try {
    ctx_.store.saveFriends(owner.id.get(), entries);
  } catch (const std::exception& e) {
    ctx_.game.log().errorf("Friends of {} could not be saved: {}", owner.name(), e.what());
  }
}

// Only someone online can be added, as name and level are read from the live player. Asking for
// the kind the entry already has does nothing.
void FriendService::Add(Player& sender, std::uint32_t playerId, bool ignored) {
  PlayerSyncToOwner* owner = sender.syncToOwner();
  Player* other = ctx_.online.Find(playerId);
  if (owner == nullptr || other == nullptr || other == &sender) return;
  const auto& list = owner->friendList.items();
  auto existing = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == playerId; });
  if (existing != list.end() && existing->ignored == ignored) return;
  // The limit is that of the kind being switched to. With a friend limit of 3 and three friends,
  // befriending an ignored player is refused even though the list would not grow.
  std::size_t limit = static_cast<std::size_t>(ignored ? sender.m_MaxIgnoreNb : sender.m_MaxFriendsNb);
  if (FriendRules::CountOfKind(list, ignored) >= limit) {
    return ctx_.Popup(sender, ignored ? "Your ignore list is full." : "Your friend list is full.");
  }
  Friend entry{playerId, true, other->name(), other->level(), ignored};
  // Ignoring a friend (or befriending an ignored player) turns the one entry into the other kind.
  if (existing != list.end()) {
    owner->friendList.Set(static_cast<std::size_t>(existing - list.begin()), entry);
  } else {
    owner->friendList.Add(entry);
  }
  Save(sender);
}

// Matches the exact name held in the list, so it also works for offline entries and for both
// kinds.
void FriendService::Remove(Player& sender, const std::string& name) {
  PlayerSyncToOwner* owner = sender.syncToOwner();
  if (owner == nullptr) return;
  const auto& list = owner->friendList.items();
  auto it = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.name == name; });
  if (it == list.end()) return;
  owner->friendList.RemoveAt(static_cast<std::size_t>(it - list.begin()));
  Save(sender);
}

}  // namespace tessera
