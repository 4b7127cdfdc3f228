/*
 * Turns frame time and network round trip into an fps and latency line and a three-state latency
 * light. Round trips come in as seconds and are halved where the one-way value is needed.
 */
#include "ui/UIFps.hpp"

#include <cmath>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "player/Player.hpp"

namespace tessera {

namespace {
double RoundTrip(Game& game) { return NetworkClient::Of(game).networkTime().rtt(); }
}  // namespace

// Half the trip in milliseconds: 0.005 seconds gives 2.5 and rounds to 2.
long long UIFps::OneWayMilliseconds(double roundTripSeconds) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<long long>(std::nearbyint(roundTripSeconds * 1000.0 * 0.5));
}

std::string UIFps::Format(float smoothedFrameSeconds, double roundTripSeconds) {
  // Rounding up makes 0.03 seconds read 34fps; a zero frame time reads 0 instead of dividing by
  // zero.
  const long long fps = smoothedFrameSeconds > 0.0f ? static_cast<long long>(std::ceil(1.0 / smoothedFrameSeconds)) : 0;
  return std::to_string(fps) + "fps - " + std::to_string(OneWayMilliseconds(roundTripSeconds)) + "ms";
}

void UIFps::Update() {
  const bool inWorld = Player::localPlayer() != nullptr;
  if (GameObject* p = panel.get(); p != nullptr && p->activeSelf() != inWorld) p->SetActive(inWorld);
  if (!inWorld) return;
  const double now = game().clock().unscaledTime();
  if (now < nextAt_) return;
  nextAt_ = now + 1.0;
  const float dt = game().clock().unscaledDeltaTime();
  // The first sample is taken whole, so the average doesn't climb from zero; later, 0.020 with a
  // frame of 0.030 gives 0.021.
  smoothed = smoothed <= 0.0f ? dt : smoothed + (dt - smoothed) * 0.1f;
  if (Text* t = text.get()) t->text = Format(smoothed, RoundTrip(game()));
}

UILatency::Level UILatency::Classify(double oneWaySeconds) const {
  if (oneWaySeconds <= static_cast<double>(goodThreshold)) return Level::Good;
  if (oneWaySeconds <= static_cast<double>(okayThreshold)) return Level::Okay;
  return Level::Bad;
}

void UILatency::Update() {
  const double oneWay = RoundTrip(game()) * 0.5;
  const Level level = Classify(oneWay);
  auto show = [](const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g != nullptr && g->activeSelf() != on) g->SetActive(on);
  };
  show(good, level == Level::Good);
  show(okay, level == Level::Okay);
  show(bad, level == Level::Bad);
  // Doubled again because OneWayMilliseconds halves its argument.
  if (Text* t = text.get()) t->text = std::to_string(UIFps::OneWayMilliseconds(oneWay * 2.0)) + "ms";
}

}  // namespace tessera
