/*
 * Schedules an object's own removal and the fade of its sprite when it starts.
 */
#include "world/TemporaryGob.hpp"

#include <cstdint>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "engine/SpriteRenderer.hpp"
#include "netcode/NetworkIdentity.hpp"

namespace tessera {

std::uint8_t TemporaryGob::FadeAlpha(int step) {
  const float a = (1.0f - 0.1f * static_cast<float>(step)) * 255.0f;
  // Step 5 gives 127.5, stored as 127. The clamp matters past step 10, as converting a negative
  // float to an unsigned type is undefined.
  return a <= 0.0f ? 0 : static_cast<std::uint8_t>(a);
}

void TemporaryGob::Start() {
  // A networked one is the server's to remove (TemporaryNetworkGob); its clients only fade it.
  const bool networked = GetComponent<NetworkIdentity>() != nullptr;
  Game& g = game();
  if (networked && g.serverActive()) return;
  if (!sprite) sprite = gameObject().GetComponentInChildren<SpriteRenderer>(true);
  const double now = g.clock().time();
  if (fade && timer > 1.0f) {
    for (int step = 1; step <= kFadeSteps; ++step) {
      // A timer of 3 puts the steps at 2.1, 2.2 and so on to 3.0 s. The callback holds a raw
      // `this`, hence the lifetime passed with it.
      g.scheduler().After(now, timer - 1.0 + 0.1 * step, [this, step] { FadeStep(step); }, lifetime());
    }
  }
  if (!networked) scene().Destroy(gameObject(), timer);
}

void TemporaryGob::FadeStep(int step) {
  if (SpriteRenderer* s = sprite.get()) s->color = Color::FromBytes(255, 255, 255, FadeAlpha(step));
}

}  // namespace tessera
