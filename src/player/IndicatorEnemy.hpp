#pragma once

#include "engine/Component.hpp"

namespace tessera {

class Entity;
class Player;

// The marker under the local player's enemy: it sits on the target while the target lives and
// may be attacked, and removes itself otherwise (the player makes a new one for the next).
class IndicatorEnemy : public Component {
 public:
  // Whether the player's target is one the marker shows: alive, and a monster or a player it
  // may attack.
  static bool Marks(const Player& player, const Entity* target);

 protected:
  void Update() override;
};

}  // namespace tessera
