#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Image;
class Scene;
class Text;

// The HUD's sound toggle: its picture (and label) show sound on or off; a tap flips the global
// pause and stores "Sound" as the settings window does.
class UISoundButton : public Component {
 public:
  Ref<Image> picture;
  Ref<Text> label;
  std::string soundOn = "Icons/SoundOn";
  std::string soundOff = "Icons/SoundOff";

  void Toggle();
  static UISoundButton& Create(Scene& scene, class Transform& parent);

 protected:
  void Start() override { Refresh(); }
  void Update() override;

 private:
  void Refresh();
};

// A button that shows or hides its panel.
class UISwitchButton : public Component {
 public:
  Ref<class GameObject> panel;
  void EnableDisable();
};

}  // namespace tessera
