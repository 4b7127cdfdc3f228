/*
 * Start turns the text's opacity into a rate, which Update subtracts once the delay has passed.
 */
#include "ui/WorldTextFade.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Text.hpp"

namespace tessera {

void WorldTextFade::Start() {
  const Text* t = gameObject().GetComponent<Text>();
  const float alpha = t != nullptr ? t->color.a : 1.0f;
  // Opacity 1 over 0.8 seconds gives 1.25 per second.
  perSecond = duration > 0.0f ? alpha / duration : alpha;
  startTime = game().clock().time() + delay;
}

void WorldTextFade::Update() {
  if (game().clock().time() < startTime) return;
  if (Text* t = gameObject().GetComponent<Text>()) t->color.a -= perSecond * game().clock().deltaTime();
}

}  // namespace tessera
