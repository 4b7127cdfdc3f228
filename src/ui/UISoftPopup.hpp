#pragma once

#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Scheduler.hpp"
#include "player/SoftPopupPanel.hpp"

namespace tessera {

class GameObject;
class Scene;
class Text;

// The transient coloured line over the world. A message shows for five seconds; a new one
// replaces it and starts the five seconds again; the empty text hides it at once. The first
// one created is the one the player's popups go to.
class UISoftPopup : public Component, public SoftPopupPanel {
 public:
  static constexpr double kShowSeconds = 5.0;

  Ref<GameObject> panel;
  Ref<Text> message;

  void Show(const std::string& text, Color color) override;
  bool timerRunning() const;
  bool shown() const;

  // How far under the top of the screen the large popup's panel begins: under the HUD's bars
  // when they reach that low, so that the line never covers them. The mini popup and the
  // area banner line up under it.
  static float TopGap(Scene& scene);
  static constexpr float kHeight = 44.0f;
  static constexpr float kMiniHeight = 32.0f;

  // The popup as the skin draws it: a panel near the top of the screen (the mini one smaller,
  // lower), hidden until a message arrives.
  static UISoftPopup& Create(Scene& scene, bool mini);

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual bool mini() const { return false; }

 private:
  void Fit(const std::string& text);
  Scheduler::TimerId hideTimer_ = 0;
};

// The small one, for short notes such as the server's name on entering the world.
class UISoftPopupMini : public UISoftPopup {
 protected:
  bool mini() const override { return true; }
};

}  // namespace tessera
