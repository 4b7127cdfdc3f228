#include "world/Npc.hpp"

namespace tessera {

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
