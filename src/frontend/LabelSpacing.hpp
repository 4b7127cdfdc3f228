#pragma once

namespace tessera {

class Camera2D;
class Scene;

// Keeps the name labels over characters from running into one another: the label lower on the
// screen keeps its place and any label it would overlap moves up a line at a time. The labels'
// own rule puts them back every frame, so a crowd that parts lets them settle again.
class LabelSpacing {
 public:
  static constexpr int kMaxLines = 6;
  // Width of a glyph as a share of the text's pixel size: DejaVu Sans at the label sizes.
  static constexpr float kGlyphWidth = 0.6f;

  // Returns how many labels it moved.
  static int Spread(Scene& scene, const Camera2D& camera);
};

}  // namespace tessera
