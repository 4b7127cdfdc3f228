#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Text;

// The frame-rate indicator: shown while a local player exists; once a second the smoothed
// frame time takes a tenth of the way to the current one and the text reads "60fps - 35ms"
// (the one-way latency).
class UIFps : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Text> text;
  float smoothed = 0.0f;

  static std::string Format(float smoothedFrameSeconds, double roundTripSeconds);
  // One-way latency in whole milliseconds, halves to even.
  static long long OneWayMilliseconds(double roundTripSeconds);

 protected:
  void Update() override;

 private:
  double nextAt_ = 0.0;
};

// The latency light: good up to `goodThreshold` seconds one way, okay up to `okayThreshold`,
// bad above, with the milliseconds beside it.
class UILatency : public Component {
 public:
  float goodThreshold = 0.3f;
  float okayThreshold = 2.0f;
  Ref<GameObject> good, okay, bad;
  Ref<Text> text;

  enum class Level { Good, Okay, Bad };
  Level Classify(double oneWaySeconds) const;

 protected:
  void Update() override;
};

}  // namespace tessera
