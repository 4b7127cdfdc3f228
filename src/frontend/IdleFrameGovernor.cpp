/*
 * Adds up quiet frame time and, past the settle time, returns the wait that slows frames down.
 */
#include "frontend/IdleFrameGovernor.hpp"

#include <algorithm>

namespace tessera {

double IdleFrameGovernor::Pause(double frameSeconds, bool focused, bool moving) {
  if (!enabled || focused || moving || idleFps <= 0.0) {
    quietFor_ = 0.0;
    idle_ = false;
    return 0.0;
  }
  quietFor_ += std::max(0.0, frameSeconds);
  idle_ = quietFor_ >= kSettleSeconds;
  if (!idle_) return 0.0;
  // At 5 frames per second, a 0.05 s frame waits 0.15 s.
  return std::max(0.0, 1.0 / idleFps - std::max(0.0, frameSeconds));
}

}  // namespace tessera
