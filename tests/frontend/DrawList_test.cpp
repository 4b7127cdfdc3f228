/*
 * Checks DrawList::Ordered(), which merges sprites and tile layers into one back-to-front list of
 * kind and index. PrintTo lets GoogleTest show a failing item readably.
 */
#include "frontend/DrawList.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessera {
namespace {

using Item = DrawList::Item;
using Kind = DrawList::Kind;

}  // namespace

void PrintTo(const DrawList::Item& item, std::ostream* os) {
  *os << (item.kind == DrawList::Kind::TileLayer ? "tiles#" : "sprite#") << item.index;
}

namespace {

SpriteDraw at(int order, float z) {
  SpriteDraw s;
  s.sortingOrder = order;
  s.position = {0.0f, 0.0f, z};
  return s;
}

TEST(DrawList, OrdersBySortingOrderThenDepthKeepingTies) {
  DrawList list;
  list.sprites = {at(5, 0.0f), at(-123, 0.0f), at(5, 2.0f), at(5, 0.0f), at(5, -1.0f)};
  list.tileLayers = {{nullptr, -10, 0.0f}, {nullptr, 5, 1.0f}};
  // Lowest sorting order comes first: -123, then -10. Within order 5 larger z comes first: 2, 1,
  // 0, 0, -1, and the two sprites at z 0 keep their insertion order, 0 before 3.
  std::vector<Item> want = {{Kind::Sprite, 1}, {Kind::TileLayer, 0}, {Kind::Sprite, 2}, {Kind::TileLayer, 1},
                            {Kind::Sprite, 0}, {Kind::Sprite, 3},    {Kind::Sprite, 4}};
  EXPECT_EQ(list.Ordered(), want);
}

TEST(DrawList, BrokenDepthsSortAsZero) {
  DrawList list;
  float nan = std::numeric_limits<float>::quiet_NaN();
  // Every third depth is NaN, the rest lie between -2 and 2. NaN compares false with everything,
  // so it needs a fixed value to sort by.
  for (int i = 0; i < 64; ++i) list.sprites.push_back(at(0, i % 3 == 0 ? nan : static_cast<float>(i % 5) - 2.0f));
  auto order = list.Ordered();
  ASSERT_EQ(order.size(), 64u);
  auto depth = [&](const Item& it) {
    float z = list.sprites[it.index].position.z;
    return std::isnan(z) ? 0.0f : z;
  };
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_GE(depth(order[i - 1]), depth(order[i]));
}

}  // namespace
}  // namespace tessera
