/*
 * Merges tile layers and sprites into one back-to-front sequence. Ordered gives each entry a sort
 * key, sorts the keys and returns kinds with indexes into the public vectors, so a result is valid
 * until those vectors change.
 */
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

namespace {

// Depth arrives from replicated positions; a NaN would break the sort's ordering contract.
float depthOf(float z) { return std::isnan(z) ? 0.0f : z; }

struct SortKey {
  DrawList::Item item;
  std::int32_t layer, order;
  float depth;
  std::uint64_t group;
  std::int32_t innerOrder;
  float innerDepth;
};

bool drawsBefore(const SortKey& a, const SortKey& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;
  // Keeps two groups with equal layer, order and depth from interleaving; ungrouped entries have
  // id 0 and go before both.
  if (a.group != b.group) return a.group < b.group;
  if (a.innerOrder != b.innerOrder) return a.innerOrder < b.innerOrder;
  return a.innerDepth > b.innerDepth;
}

}  // namespace

std::vector<DrawList::Item> DrawList::Ordered() const {
  std::vector<SortKey> keys;
  keys.reserve(tileLayers.size() + sprites.size());
  for (std::size_t i = 0; i < tileLayers.size(); ++i) {
    const TileLayerDraw& t = tileLayers[i];
    keys.push_back({{Kind::TileLayer, i}, 0, t.sortingOrder, depthOf(t.depth), 0, 0, 0.0f});
  }
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const SpriteDraw& s = sprites[i];
    float z = depthOf(s.position.z);
    if (s.groupId != 0) {
      // The group's values take the outer places and the sprite's own order and depth move to the
      // inner ones, where they decide just within the group.
      keys.push_back({{Kind::Sprite, i}, s.groupLayer, s.groupOrder, depthOf(s.groupDepth), s.groupId,
                      s.sortingOrder, z});
    } else {
      keys.push_back({{Kind::Sprite, i}, s.sortingLayer, s.sortingOrder, z, 0, 0, 0.0f});
    }
  }
  // Stability matters for full ties: tile layers were pushed first, so they stay beneath sprites
  // with an equal key.
  std::stable_sort(keys.begin(), keys.end(), drawsBefore);
  std::vector<Item> out;
  out.reserve(keys.size());
  for (const SortKey& k : keys) out.push_back(k.item);
  return out;
}

}  // namespace tessera
