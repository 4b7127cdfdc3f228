#include "world/AddonItemDrop.hpp"

#include "engine/Scene.hpp"

namespace tessera {

// The registry keeps its templates for the scene's life, so the lookup is the cache.
const ObjectTemplate* AddonItemDrop::ItemPrefab(const Scene& scene) {
  return scene.templates().FindByName(kItemPrefabName);
}

}  // namespace tessera
