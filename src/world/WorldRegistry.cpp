/*
 * Keeps one Game's lists of online players, monsters and drops. Players are found by a linear
 * search on their id, while the static add and remove helpers work on whichever list the caller
 * passes and match entries by address. Callers with no Game at hand go through current().
 */
#include "world/WorldRegistry.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "world/Entity.hpp"

namespace tessera {

WorldRegistry& WorldRegistry::of(Game& game) { return game.service<WorldRegistry>(); }
WorldRegistry& WorldRegistry::current() { return of(Game::current()); }

void WorldRegistry::AddOnlinePlayer(std::uint32_t playerId, Entity& player) {
  for (auto& [id, ref] : onlinePlayers_) {
    if (id == playerId) {
      // An id that comes online again keeps its place in the order and now points at the new
      // entity.
      ref = Ref<Entity>(player);
      return;
    }
  }
  onlinePlayers_.emplace_back(playerId, Ref<Entity>(player));
}

void WorldRegistry::RemoveOnlinePlayer(std::uint32_t playerId) {
  std::erase_if(onlinePlayers_, [&](const auto& e) { return e.first == playerId; });
}

Entity* WorldRegistry::FindOnlinePlayer(std::uint32_t playerId) const {
  for (const auto& [id, ref] : onlinePlayers_) {
    if (id == playerId) return ref.get();
  }
  return nullptr;
}

void WorldRegistry::AddOnce(std::vector<Ref<Entity>>& list, Entity& entity) {
  if (std::find(list.begin(), list.end(), &entity) == list.end()) list.emplace_back(entity);
}

void WorldRegistry::Remove(std::vector<Ref<Entity>>& list, const Entity& entity) {
  // Gone entries go too: nothing reads them again.
  std::erase_if(list, [&](const Ref<Entity>& r) { return r.get() == &entity || !r; });
}

void WorldRegistry::AddOnce(std::vector<DropHandle>& list, DropHandle drop) {
  if (std::find(list.begin(), list.end(), drop) == list.end()) list.push_back(std::move(drop));
}

void WorldRegistry::Remove(std::vector<DropHandle>& list, const WorldDrop& drop) {
  // Compares the stored address instead of calling get(), so a drop can still be taken off once
  // its lifetime has expired.
  std::erase_if(list, [&](const DropHandle& h) { return h.drop == &drop; });
}

}  // namespace tessera
