#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Rect.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class GameObject;
class RectTransform;
class Scene;
class Text;

// The game screen's heads-up display: it builds every widget of the local player's interface
// (own bars, target frame, death panel, spell and attack buttons, sprint, class and PvP
// buttons, pick-up button, minimap, inspect window) and lays them out at the window's interface scale, so the
// same screen reads at 1920x1080 and takes a finger at 720x1280. The widgets' components live
// on this object, which stays active while their panels open and close.
class HudCanvas : public Component {
 public:
  static constexpr const char* kObjectName = "HUD";
  // The minimap's frame: the window draws the map into it, centred where the frame's transform
  // stands in the world (under the local player).
  static constexpr const char* kMiniMapName = "MiniMap";

  // Builds the HUD into the scene once; the existing one when it is already there.
  static HudCanvas& Create(Scene& scene);

  // The interface scale for a screen: a portrait (touch) screen is laid out for a 360-point-wide
  // phone, a landscape one for 720 points of height, never below 1.
  static float ScaleFor(float width, float height);

  float scale() const { return scale_; }
  // Lays the widgets out for this screen size now (the HUD does it itself when the main
  // camera's size changes).
  void Layout(float width, float height);
  // A widget root by name ("Bars", "Target", "Respawn", "Skills", ...), for tests and tools.
  GameObject* Root(const std::string& name) const;

  struct Element {
    Ref<RectTransform> rect;
    Rect design;  // at scale 1, inside its parent
    Ref<Text> text;
    std::int32_t fontSize = 0;
  };
  struct Anchored {
    Ref<RectTransform> rect;
    Vector2 anchor;  // 0..1 of the screen, the same point of the root
    Vector2 offset;  // at scale 1
    Vector2 size;    // at scale 1
    Vector2 portraitOffset{-1e9f, -1e9f};  // where a portrait screen wants it instead, when set
    Vector2 portraitAnchor{-1.0f, -1.0f};   // and from which point, when it differs
  };
  void Track(Element element) { elements_.push_back(std::move(element)); }
  void TrackRoot(Anchored root) { roots_.push_back(std::move(root)); }
  // Takes a widget tree another window built (the quick slots, the window buttons, the mini
  // chat) into the HUD's layout, so that it grows with the HUD and keeps its place among the
  // HUD's own widgets: `place.rect` is its root and `place.size` is read from it; every widget
  // under it keeps the rectangle and font it has now at scale 1.
  void Adopt(Anchored place);

 protected:
  void Update() override;

 private:
  std::vector<Element> elements_;
  std::vector<Anchored> roots_;
  float scale_ = 1.0f;
  float laidOutWidth_ = -1.0f, laidOutHeight_ = -1.0f;
};

}  // namespace tessera
