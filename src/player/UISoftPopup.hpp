#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/SoftPopupPanel.hpp"

namespace tessera {

class Text;

// A transient coloured line on the screen: each Show replaces the text and restarts the time.
class UISoftPopup : public Component, public SoftPopupPanel {
 public:
  static constexpr double kSeconds = 5.0;

  Ref<Text> text;
  double secondsLeft = 0.0;

  void Show(const std::string& message, Color color) override;
  bool showing() const { return secondsLeft > 0.0; }

 protected:
  void Update() override;
};

}  // namespace tessera
