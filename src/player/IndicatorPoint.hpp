#pragma once

#include "engine/Component.hpp"

namespace tessera {

// The marker where the local player walks (or on the NPC it goes to). It removes itself when
// there is no local player, when a Warrior targets a monster, when the player has reached its
// NPC (whose window it opens: Npc::InReach, the cell next to it the server walks the player
// to) and when the player stands on it.
class IndicatorPoint : public Component {
 public:
  // Whether the marker has done its work, opening the NPC's window when it reached one.
  bool Done();

 protected:
  void Update() override;
};

}  // namespace tessera
