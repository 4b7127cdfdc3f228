/*
 * Tests reach by cell, runs the entity's hooks before the NPC's own, and fills health and mana
 * before the "OnStartServer_" hooks.
 */
#include "world/Npc.hpp"

#include <cstdlib>

#include "engine/Cell.hpp"

namespace tessera {

bool Npc::InReach(Vector2 player, Vector2 npc) {
  const Cell a = Cell::Of(player), b = Cell::Of(npc);
  // Diagonals count: cell (4,4) reaches (5,5) but not (6,4).
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

HookSet<Npc>& Npc::NpcHooks() {
  static HookSet<Npc> hooks;
  return hooks;
}

void Npc::RunHooks(std::string_view prefix) {
  Entity::RunHooks(prefix);
  NpcHooks().Run(*this, prefix);
}

void Npc::OnStartServer() {
  setHealth(healthMax());
  setMana(manaMax());
  RunHooks("OnStartServer_");
}

}  // namespace tessera
