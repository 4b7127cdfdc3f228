/*
 * Turns durations into absolute deadlines on the network clock, replacing whatever deadline stood
 * before.
 */
#include "world/DoorKey.hpp"

#include "world/NetworkNow.hpp"

namespace tessera {

void DoorKey::SetTimerRestrictionOff(double seconds) { timerRestriction = NetworkNow::Of(game()) + seconds; }
void DoorKey::SetTimerLock(double seconds) { timerLock = NetworkNow::Of(game()) + seconds; }

}  // namespace tessera
