#pragma once

namespace tessera {

class DrawList;
class Scene;

// Reads the scene's drawable components (tile layers, and later sprite renderers) into a
// DrawList. It reads only; the scene is not changed.
class SceneDrawCollector {
 public:
  static void Collect(const Scene& scene, DrawList& out);
};

}  // namespace tessera
