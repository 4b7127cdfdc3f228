#include "frontend/SceneDrawCollector.hpp"

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/TileMap.hpp"
#include "frontend/DrawList.hpp"

namespace tessera {

void SceneDrawCollector::Collect(const Scene& scene, DrawList& out) {
  for (TileMap* map : scene.FindObjectsOfType<TileMap>()) {
    out.tileLayers.push_back({map, map->sortingOrder, map->transform().position().z, Color::white()});
  }
}

}  // namespace tessera
