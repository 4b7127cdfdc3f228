#pragma once

namespace tessera {

class Npc;

// Gives a spawned NPC the services the content names for it (content/npcs/services.json, the
// file the client reads too): its shop's bundles and its smith's levels, so the server checks
// the same offer the window shows.
class NpcEconomySetup {
 public:
  static void Apply(Npc& npc);
};

}  // namespace tessera
