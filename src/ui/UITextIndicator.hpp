#pragma once

#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "player/SoftPopupPanel.hpp"

namespace tessera {

class Scene;

// The floating text: each message becomes its own line that rises over the middle of the
// screen and fades, so messages arriving together stack instead of replacing one another.
class UITextIndicator : public Component, public SoftPopupPanel {
 public:
  static constexpr double kLifeSeconds = 2.0;
  static constexpr float kRisePixelsPerSecond = 36.0f;

  void Show(const std::string& text, Color color) override;
  static UITextIndicator& Create(Scene& scene);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// One line of the floating text.
class UIFloatingText : public Component {
 public:
  double life = UITextIndicator::kLifeSeconds;
  float risePerSecond = UITextIndicator::kRisePixelsPerSecond;

 protected:
  void Update() override;

 private:
  double age_ = 0.0;
};

}  // namespace tessera
