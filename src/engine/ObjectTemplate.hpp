#pragma once

#include <functional>
#include <string>

namespace tessera {

class GameObject;

// A recipe for an object: the components it gets, in a fixed order (the order fixes the
// networked component indices), and the field values content gives them.
struct ObjectTemplate {
  std::string name;
  std::string assetId;  // a GUID text, stable across builds; networking spawns by it
  std::function<void(GameObject&)> build;
};

}  // namespace tessera
