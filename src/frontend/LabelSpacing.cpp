/*
 * Separates overlapping name labels in screen space and writes the result back as world heights.
 * Spread measures each visible label, orders them from the bottom of the screen up and fits each
 * one against the boxes already placed. The lift is added to the current position, so labels must
 * be back at their own place before each call.
 */
#include "frontend/LabelSpacing.hpp"

#include <algorithm>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "frontend/Camera2D.hpp"
#include "player/UIInGameName.hpp"

namespace tessera {

namespace {

struct Box {
  float left, top, right, bottom;  // screen pixels, y down
  // Boxes that merely share an edge do not overlap, so stacked labels may touch.
  bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct Label {
  Text* text;
  Vector2 anchor;  // bottom centre on screen
  float width, height;
  Box at(float lift) const {
    return {anchor.x - width * 0.5f, anchor.y - lift - height, anchor.x + width * 0.5f, anchor.y - lift};
  }
};

}  // namespace

int LabelSpacing::Spread(Scene& scene, const Camera2D& camera) {
  const float ppu = camera.pixelsPerUnit();
  // Written this way round to refuse NaN as well; ppu is a divisor below.
  if (!(ppu > 0.0f)) return 0;
  std::vector<Label> labels;
  for (UIInGameName* name : scene.FindObjectsOfType<UIInGameName>()) {
    Text* t = name->text.get();
    if (t == nullptr || t->text.empty() || !t->gameObject().activeInHierarchy()) continue;
    const float px = static_cast<float>(t->fontSize * camera.densityFactor());
    // An estimate: 10 characters at 20 pixels are 10 * 20 * 0.6 = 120 wide and 22 high.
    float width = px * kGlyphWidth * static_cast<float>(t->text.size()), height = px + 2.0f;
    // A title's line over the name belongs to the label's box.
    if (const Text* title = name->titleText.get(); title != nullptr && !title->text.empty()) {
      const float titlePx = static_cast<float>(title->fontSize * camera.densityFactor());
      width = std::max(width, titlePx * kGlyphWidth * static_cast<float>(title->text.size()));
      height += titlePx + 2.0f;
    }
    labels.push_back({t, camera.WorldToScreen(t->transform().position().xy()), width, height});
  }
  // Lower on the screen is nearer the viewer: it keeps its place.
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.anchor.y > b.anchor.y; });
  std::vector<Box> placed;
  int moved = 0;
  for (const Label& label : labels) {
    int lines = 0;
    Box box = label.at(0.0f);
    // After kMaxLines the label is accepted where it is, even if it still overlaps.
    while (lines < kMaxLines && std::any_of(placed.begin(), placed.end(), [&](const Box& b) { return b.overlaps(box); })) {
      ++lines;
      box = label.at(static_cast<float>(lines) * label.height);
    }
    placed.push_back(box);
    if (lines == 0) continue;
    Transform& t = label.text->transform();
    Vector3 p = t.position();
    // Pixels back to world units: 2 lines of 22 pixels at 44 pixels per unit raise it by 1.
    p.y += static_cast<float>(lines) * label.height / ppu;
    t.setPosition(p);
    ++moved;
  }
  return moved;
}

}  // namespace tessera
