#pragma once

#include <cstdint>

#include "engine/Vector2.hpp"
#include "world/CellEvent.hpp"

namespace tessera {

class ScriptableItem;

// A door on its cells: a player stepping on it is taken to `transformTP` when the door lets it
// through (a key, a level, VIP only, out of a fight, not locked). Which player passes is the
// server's rule; a client only draws the door.
class DoorKey : public CellEvent {
 public:
  const ScriptableItem* item = nullptr;  // the key; none: no key asked for
  Vector2 transformTP;                   // where a player who passes arrives
  std::int32_t lvlMin = 0;
  bool consumeKey = false;
  bool inCombatOk = false;
  double timerRestriction = 0.0;  // until then (network time) the door asks for nothing
  double timerLock = -1.0;        // until then (network time) the door lets no one through
  bool onlyVIP = false;

  void SetTimerRestrictionOff(double seconds);
  void SetTimerLock(double seconds);
  bool restrictionOff(double now) const { return now < timerRestriction; }
  bool locked(double now) const { return now < timerLock; }
};

}  // namespace tessera
