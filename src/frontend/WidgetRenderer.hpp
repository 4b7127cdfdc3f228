#pragma once


#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

struct ImDrawList;

namespace tessera {

class Button;
class Game;
class GameObject;
class Image;
class InputField;
class Panel;
class Slider;
class Text;
class Toggle;
class WorldRenderer;

// Draws the scene's interface widget trees with ImGui and feeds the player's actions back into
// the widgets: a press is Button::Click, a checkbox is Toggle::Click, a drag sets the Slider's
// value, typing sets the InputField's text, Return submits it. Widget rectangles are renderer
// pixels from the lower-left corner, as RectTransform keeps them.
//
// Each root (an object with a RectTransform and no RectTransform above it) becomes one
// borderless ImGui window over exactly its rectangle, so ImGui claims the pointer over the
// interface and leaves the world the rest. Actions run after the whole tree is drawn, because
// an action may close windows or rebuild lists in the middle of the walk.
//
// Roots stack by their canvas order (Canvas::OrderOf), then by when they were last shown: a
// window opened now goes over those already open, and the stack holds still while it stays
// open, whatever is clicked.
class WidgetRenderer {
 public:
  struct Stats {
    int roots = 0;
    int widgets = 0;
    int actions = 0;
  };

  // Draws what a widget's components cannot say (the minimap's land) into its box, given in
  // ImGui points, after its panel and picture and before its text and children.
  using Painter = std::function<void(GameObject& widget, ImDrawList& draw, float minX, float minY, float maxX, float maxY)>;

  explicit WidgetRenderer(WorldRenderer& sprites) : sprites_(sprites) {}

  void setPainter(Painter painter) { painter_ = std::move(painter); }

  // Call between ImGuiLayer::NewFrame and Render. `pixelHeight` and `density` describe the
  // window, to turn widget pixels into ImGui's points.
  void Draw(Game& game, int pixelHeight, float density);
  const Stats& lastStats() const { return stats_; }

 private:
  struct Walk;
  struct Box;
  // The active roots, bottom of the stack first.
  std::vector<GameObject*> stackedRoots(Game& game);
  void drawNode(GameObject& object, Walk& walk);
  void drawWidgets(GameObject& object, Walk& walk);
  bool drawPanel(const Panel& panel, const Box& box, Walk& walk);
  bool drawImage(const Image& image, const Box& box, Walk& walk);
  void drawButton(Button& button, const Box& box, bool framed, Walk& walk);
  void drawToggle(Toggle& toggle, const Box& box, Walk& walk);
  void drawSlider(Slider& slider, const Box& box, Walk& walk);
  void drawBar(const Slider& slider, const Image* image, const Box& box, Walk& walk);
  void drawInputField(InputField& field, const Box& box, Walk& walk);
  void drawText(const Text& text, const Box& box, Walk& walk);

  WorldRenderer& sprites_;
  Painter painter_;
  Stats stats_;
  // Root instance id -> when it was last shown (a count of showings); only roots shown now.
  std::unordered_map<std::uint64_t, std::uint64_t> shownAt_;
  std::uint64_t showings_ = 0;
};

}  // namespace tessera
