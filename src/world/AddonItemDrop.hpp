#pragma once

namespace tessera {

class Scene;
struct ObjectTemplate;

// Where the ground-item template comes from: the scene's template named "Item".
class AddonItemDrop {
 public:
  static constexpr const char* kItemPrefabName = "Item";
  // nullptr when the scene has no such template.
  static const ObjectTemplate* ItemPrefab(const Scene& scene);
};

}  // namespace tessera
