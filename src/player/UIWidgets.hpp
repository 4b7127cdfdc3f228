#pragma once

#include <functional>
#include <string>

#include "engine/Color.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Button;
class GameObject;
class Image;
class Panel;
class Scene;
class Slider;
class Text;
class Transform;

// Small builders for the item windows' widget trees: each makes one child object with a
// RectTransform at a place in its parent (pixels from the parent's lower-left corner). The
// look of a panel or button is the skin's; these give only its place and its parts.
class UIWidgets {
 public:
  static constexpr float kSlotSize = 40.0f;
  static constexpr float kSlotGap = 4.0f;
  static Color PanelColor() { return {0.11f, 0.10f, 0.13f, 0.94f}; }
  static Color SlotColor() { return {0.22f, 0.20f, 0.25f, 1.0f}; }

  static GameObject& Box(Scene& scene, const std::string& name, Transform* parent, Vector2 at, Vector2 size);
  static Panel& PanelChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                           Color color);
  static Text& TextChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                         const std::string& text = "", int fontSize = 14);
  // A framed button with a centred label; `action` runs on a press.
  static Button& ButtonChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                             const std::string& label, std::function<void()> action);
  static Image& ImageChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size);
  static Slider& SliderChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size);
  // The label of a button made by ButtonChild.
  static Text* LabelOf(Button& button);
};

}  // namespace tessera
