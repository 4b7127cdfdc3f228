#pragma once

#include <cstdint>

namespace tessera {

// The frame clock of one Game. Nothing reads the wall clock: the loop (or a test) advances it.
class Clock {
 public:
  // Starts a new frame that lasted `unscaledSeconds` of real time.
  void Advance(double unscaledSeconds);

  float deltaTime() const { return static_cast<float>(deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  double time() const { return time_; }                  // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }  // real seconds since start
  std::int64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

 private:
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  std::int64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
};

}  // namespace tessera
