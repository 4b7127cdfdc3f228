/*
 * Builds widget objects in layers: Box makes the placed object, and the other builders add one
 * component to it and return that component. ButtonChild also hangs a text child under its button,
 * which LabelOf later finds by its object name.
 */
#include "player/UIWidgets.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"

namespace tessera {

GameObject& UIWidgets::Box(Scene& scene, const std::string& name, Transform* parent, Vector2 at, Vector2 size) {
  // The parent is a pointer here and is handed on as it is; the other builders take a reference
  // and so always have one.
  GameObject& o = scene.CreateObject(name, parent);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = at;
  rect.size = size;
  return o;
}

Panel& UIWidgets::PanelChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                             Color color) {
  auto& panel = Box(scene, name, &parent, at, size).AddComponent<Panel>();
  panel.color = color;
  return panel;
}

Text& UIWidgets::TextChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                           const std::string& text, int fontSize) {
  auto& t = Box(scene, name, &parent, at, size).AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  return t;
}

Button& UIWidgets::ButtonChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size,
                               const std::string& label, std::function<void()> action) {
  GameObject& o = Box(scene, name, &parent, at, size);
  auto& button = o.AddComponent<Button>();
  // An empty action adds no listener, since calling an empty std::function would throw on the
  // press.
  if (action) button.onClick.AddListener(std::move(action));
  const float inset = 6.0f;
  // The name "Label" is what LabelOf searches for, so the two must change together. For a button
  // of 120 by 40 the label starts at (6, 12) and is 108 wide.
  TextChild(scene, "Label", o.transform(), {inset, (size.y - 16.0f) * 0.5f}, {size.x - 2 * inset, 18.0f}, label);
  return button;
}

Image& UIWidgets::ImageChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size) {
  return Box(scene, name, &parent, at, size).AddComponent<Image>();
}

Slider& UIWidgets::SliderChild(Scene& scene, const std::string& name, Transform& parent, Vector2 at, Vector2 size) {
  return Box(scene, name, &parent, at, size).AddComponent<Slider>();
}

Text* UIWidgets::LabelOf(Button& button) {
  // Looks at direct children only and stops at the first one named "Label"; the result is null
  // when there is none or when it carries no Text.
  for (Transform* child : button.transform().children()) {
    if (child->gameObject().name() == "Label") return child->gameObject().GetComponent<Text>();
  }
  return nullptr;
}

}  // namespace tessera
