#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class SpriteRenderer;

// A visual that removes itself `timer` seconds after it starts; with `fade` and a timer above one
// second, its sprite fades out over the last second in ten steps.
class TemporaryGob : public Component {
 public:
  static constexpr int kFadeSteps = 10;

  float timer = 1.0f;
  bool fade = true;
  Ref<SpriteRenderer> sprite;

  // The alpha of fade step n (1..10): the truncation of (1 - 0.1 n) x 255.
  static std::uint8_t FadeAlpha(int step);

 protected:
  void Start() override;

 private:
  void FadeStep(int step);
};

}  // namespace tessera
