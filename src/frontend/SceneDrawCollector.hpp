#pragma once

#include <string>
#include <vector>

namespace tessera {

class DrawList;
class Scene;

// Reads the scene's drawable components into a DrawList: tile maps, sprite renderers (with
// their sorting groups, materials and flips) and world-space texts (a Text component outside
// any interface RectTransform, such as a name label). It only reads: a renderer's private
// material is never forced into being.
class SceneDrawCollector {
 public:
  struct Options {
    // Sorting layer names from back to front; "Default" is layer 0. Unknown names draw in
    // "Default".
    std::vector<std::string> sortingLayers = {"Background", "Default", "Foreground"};
  };

  static void Collect(const Scene& scene, DrawList& out);
  static void Collect(const Scene& scene, DrawList& out, const Options& options);
};

}  // namespace tessera
