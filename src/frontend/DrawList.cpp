#include "frontend/DrawList.hpp"

#include <algorithm>
#include <cmath>

namespace tessera {

void DrawList::clear() {
  tileLayers.clear();
  sprites.clear();
  texts.clear();
  bars.clear();
}

std::vector<DrawList::Item> DrawList::Ordered() const {
  struct Key {
    Item item;
    std::int32_t order;
    float depth;
  };
  // Depth arrives from replicated positions; a NaN would break the sort's ordering contract.
  auto depthOf = [](float z) { return std::isnan(z) ? 0.0f : z; };
  std::vector<Key> keys;
  keys.reserve(tileLayers.size() + sprites.size());
  for (std::size_t i = 0; i < tileLayers.size(); ++i) {
    keys.push_back({{Kind::TileLayer, i}, tileLayers[i].sortingOrder, depthOf(tileLayers[i].depth)});
  }
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    keys.push_back({{Kind::Sprite, i}, sprites[i].sortingOrder, depthOf(sprites[i].position.z)});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  std::vector<Item> out;
  out.reserve(keys.size());
  for (const Key& k : keys) out.push_back(k.item);
  return out;
}

}  // namespace tessera
