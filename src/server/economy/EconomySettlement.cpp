/*
 * Guards an exchange by holding a snapshot of each player from construction until Commit either
 * stores the new state or restores the old one. It must therefore be built before any change is
 * made.
 */
#include "server/economy/EconomySettlement.hpp"

#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "server/CharacterCommits.hpp"
#include "server/ServerPlayer.hpp"

namespace tessera {

EconomySettlement::EconomySettlement(Game& game, std::vector<ServerPlayer*> players)
    : game_(game), players_(std::move(players)) {
  before_.reserve(players_.size());
  for (ServerPlayer* p : players_) before_.emplace_back(*p);
}

bool EconomySettlement::Commit(Settlement extra) {
  CharacterCommits* commits = CharacterCommits::of(game_);
  if (commits != nullptr && commits->settle(players_, extra)) return true;
  // Only a missing store is logged here, but a refused settlement is undone in the same way.
  if (commits == nullptr) game_.log().error("An exchange found no store to settle in; it is taken back");
  Undo();
  return false;
}

void EconomySettlement::Undo() {
  for (const PlayerSnapshot& s : before_) s.Restore();
}

}  // namespace tessera
