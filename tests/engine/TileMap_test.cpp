/*
 * Tiles are set, cleared and looked up by cell, and the bounds must follow both growth and
 * shrinkage. Each map keeps its own cells, and the owning object's position shifts the conversion
 * between world and cell.
 */
#include "engine/TileMap.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(TileMap, SetClearAndBoundsTrackTheTiles) {
  Game game;
  auto& floor = game.scene().CreateObject("floor").AddComponent<TileMap>();
  EXPECT_TRUE(floor.cellBounds().empty());
  floor.SetTile({2, -3}, {7, "grass"});
  floor.SetTile({-1, 4}, {8, "stone"});
  ASSERT_NE(floor.GetTile({2, -3}), nullptr);
  EXPECT_EQ(floor.GetTile({2, -3})->sprite, "grass");
  EXPECT_FALSE(floor.HasTile({0, 0}));
  // The minimum is inclusive and the maximum exclusive: x runs from -1 to 2 and y from -3 to 4,
  // giving {3, 5}.
  EXPECT_EQ(floor.cellBounds(), (TileMap::CellBounds{{-1, -3}, {3, 5}}));
  EXPECT_TRUE(floor.ClearTile({-1, 4}));
  EXPECT_FALSE(floor.ClearTile({-1, 4}));
  EXPECT_EQ(floor.cellBounds(), (TileMap::CellBounds{{2, -3}, {3, -2}}));
  floor.SetTile({INT32_MAX, INT32_MIN}, {1, "edge"});  // no overflow at the far edge
  EXPECT_EQ(floor.cellBounds().max.x, INT32_MAX);
  floor.ClearAllTiles();
  EXPECT_EQ(floor.tileCount(), 0u);
}

TEST(TileMap, CellsCountFromTheMapPositionAndLayersAreSeparate) {
  Game game;
  auto& floorObject = game.scene().CreateObject("floor");
  auto& floor = floorObject.AddComponent<TileMap>();
  auto& walls = game.scene().CreateObject("walls").AddComponent<TileMap>();
  walls.SetTile({1, 1}, {3, "wall"});
  EXPECT_FALSE(floor.HasTile({1, 1}));
  floorObject.transform().setPosition({10, 0, 0});
  // 10.5 - 10 = 0.5 falls in cell 0; -0.5 must round down to -1, where truncation would give 0.
  EXPECT_EQ(floor.WorldToCell({10.5f, -0.5f}), (Cell{0, -1}));
  EXPECT_EQ(floor.CellCenterWorld({0, 0}), Vector2(10.5f, 0.5f));
}

}  // namespace
}  // namespace tessera
