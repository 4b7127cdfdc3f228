/*
 * Advances real and scaled time together, one frame per call.
 */
#include "engine/Clock.hpp"

namespace tessera {

void Clock::Advance(double unscaledSeconds) {
  if (!(unscaledSeconds >= 0.0)) unscaledSeconds = 0.0;  // also rejects NaN
  unscaledDeltaTime_ = unscaledSeconds;
  // A scale of 0 stops time_ while unscaledTime_ runs on.
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace tessera
