/*
 * Keeps two indexes of the players online: id to a Ref of the player, and lower-cased name to id.
 * A lookup by name goes on through the id index, so both kinds of lookup end at the same entry.
 */
#include "server/social/OnlinePlayers.hpp"

#include <algorithm>
#include <cctype>

#include "player/Player.hpp"

namespace tessera {

std::string OnlinePlayers::Key(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void OnlinePlayers::Add(Player& player) {
  byId_[player.id.get()] = Ref<Player>(&player);
  byName_[Key(player.name())] = player.id.get();
}

void OnlinePlayers::Remove(Player& player) {
  auto it = byId_.find(player.id.get());
  // Erased only while the entry still holds this very object, so removing an old object leaves a
  // newer one with the same id in place.
  if (it != byId_.end() && it->second.get() == &player) byId_.erase(it);
  auto n = byName_.find(Key(player.name()));
  if (n != byName_.end() && n->second == player.id.get()) byName_.erase(n);
}

Player* OnlinePlayers::Find(std::uint32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.get();
}

Player* OnlinePlayers::FindByName(std::string_view name) const {
  auto it = byName_.find(Key(name));
  return it == byName_.end() ? nullptr : Find(it->second);
}

std::vector<Player*> OnlinePlayers::All() const {
  std::vector<Player*> out;
  for (const auto& [id, ref] : byId_) {
    // A Ref may yield null; such entries are passed over here, though size() counts them.
    if (Player* p = ref.get()) out.push_back(p);
  }
  return out;
}

}  // namespace tessera
