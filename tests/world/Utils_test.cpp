/*
 * Pins down the geometry and bit helpers, both line-of-sight checks, the per-cell container and
 * the tile lookup of the grid. The pure helpers are called with plain values, many of them at the
 * edges: NaN, huge coordinates, ties and null tiles. The sight and grid cases build a small scene,
 * because their answers depend on colliders, tile layers or created tiles.
 */
#include "world/Utils.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "WorldFixture.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Scene.hpp"
#include "engine/TileMap.hpp"
#include "world/Grid2D.hpp"
#include "world/GridManager.hpp"
#include "world/WorldTile.hpp"

namespace tessera {
namespace {

TEST(Utils, CellCentres) {
  struct Case {
    Vector2 in, out;
  };
  // Cells are found by rounding down, not toward zero: -0.01 lies in cell -1, whose centre is
  // -0.5. A point exactly on a border, such as -1.0, belongs to the cell that starts there.
  for (Case c : {Case{{2.99f, -0.01f}, {2.5f, -0.5f}}, Case{{-1.0f, 3.0f}, {-0.5f, 3.5f}}, Case{{0, 0}, {0.5f, 0.5f}}}) {
    EXPECT_EQ(GridManager::WorldToCellCenterClient(c.in), c.out) << c.in.x << "," << c.in.y;
  }
}

// Converting NaN or an out-of-range float to an integer is undefined in C++, so CellOf has to
// settle such input first. NaN and infinity become 0, while finite values too large for a cell
// stop at the nearest int32 limit.
TEST(Utils, CellsOfPointsFromTheWireAreAlwaysDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Utils::CellOf({2.99f, -0.01f}), (Cell{2, -1}));
  EXPECT_EQ(Utils::CellOf({nan, inf}), (Cell{0, 0}));
  EXPECT_EQ(Utils::CellOf({1e30f, -1e30f}), (Cell{INT32_MAX, INT32_MIN}));
  EXPECT_EQ(GridManager::WorldToCellCenterClient({nan, 1.2f}), (Vector2{0.5f, 1.5f}));
}

TEST(Utils, TileDistanceIsManhattanOr999999) {
  WorldTile a, b, far;
  b.cellX = 2;
  b.cellY = -3;
  // The two x values differ by 4294967295, which does not fit in 32 bits. The expected answer is
  // the same 999999 that a null tile gives.
  far.cellX = INT32_MIN;
  a.cellX = INT32_MAX;
  EXPECT_EQ(Utils::GetDistance(&b, &b), 0);
  WorldTile origin;
  // From (0, 0) to (2, -3) is 2 + 3 = 5.
  EXPECT_EQ(Utils::GetDistance(&origin, &b), 5);
  EXPECT_EQ(Utils::GetDistance(nullptr, &b), 999999);
  EXPECT_EQ(Utils::GetDistance(&b, nullptr), 999999);
  EXPECT_EQ(Utils::GetDistance(&a, &far), 999999) << "no wrap-around for cells far apart";
}

TEST(Utils, DirectionAlongOneAxisWithTiesVertical) {
  struct Case {
    Vector2 d, expected;
  };
  // The longer axis wins and keeps its sign: (-3, 1) becomes (-1, 0). Equal lengths go to the
  // vertical axis, and a zero vector stays zero instead of being given a direction.
  const Case cases[] = {{{2, 2}, {0, 1}},   {{-3, 1}, {-1, 0}}, {{0, 0}, {0, 0}}, {{3, 1}, {1, 0}},
                        {{-2, -2}, {0, -1}}, {{0.5f, -4}, {0, -1}}};
  for (const Case& c : cases) EXPECT_EQ(Utils::GetDirection(c.d), c.expected) << c.d.x << "," << c.d.y;
}

// The angle is that of the first point as seen from the second. Degrees are shifted into the
// positive range, so straight down is 270 and straight right is 360, not 0. The radian version is
// not shifted and gives minus half pi for straight down.
TEST(Utils, AngleIsInZeroExclusiveTo360) {
  EXPECT_FLOAT_EQ(Utils::GetAngleWith({1, 0, 0}, {0, 0}), 360.0f);
  EXPECT_FLOAT_EQ(Utils::GetAngleWith({0, -1, 0}, {0, 0}), 270.0f);
  EXPECT_FLOAT_EQ(Utils::GetAngleWith({0, 1, 0}, {0, 0}), 90.0f);
  EXPECT_FLOAT_EQ(Utils::GetRadianWith({0, -1, 0}, {0, 0}), -1.5707964f);
}

TEST(Utils, MaskHelpers) {
  // Every bit of the flag must be present: 011 holds just one of the two bits in 101, so it fails.
  EXPECT_TRUE(Utils::MaskHasFlag(0b111, 0b101));
  EXPECT_FALSE(Utils::MaskHasFlag(0b011, 0b101));
  EXPECT_TRUE(Utils::MaskHasNotFlag(0b001, 0b011));
  EXPECT_FALSE(Utils::MaskHasNotFlag(0b100, 0b011));
  EXPECT_EQ(Utils::MaskAddFlag(0b001, 0b100), 0b101u);
  EXPECT_EQ(Utils::MaskClearFlag(0b111, 0b010), 0b101u);
}

TEST(Utils, RayLineOfSightIsBlockedOnlyByStaticColliders) {
  testing::WorldFixture world;
  auto& wall = world.game().scene().CreateObject("wall");
  // A box of size 1 centred here covers x from 2 to 3 and y from 0 to 1. The ray at y 0.5 crosses
  // it, the one ending at x 1.5 stops short of it, and the one at y 2.5 passes above.
  wall.transform().setPosition(Vector2{2.5f, 0.5f});
  auto& box = wall.AddComponent<BoxCollider2D>();
  box.size = {1, 1};
  EXPECT_TRUE(Utils::InLineofSight(world.game(), {0.5f, 0.5f}, {4.5f, 0.5f})) << "a moving collider is no wall";
  box.isStatic = true;
  EXPECT_FALSE(Utils::InLineofSight(world.game(), {0.5f, 0.5f}, {4.5f, 0.5f}));
  EXPECT_TRUE(Utils::InLineofSight(world.game(), {0.5f, 0.5f}, {1.5f, 0.5f})) << "the ray stops at p2";
  EXPECT_TRUE(Utils::InLineofSight(world.game(), {0.5f, 2.5f}, {4.5f, 2.5f}));
}

TEST(Utils, EntitySightOverObstacleLayersSkipsTheTargetCell) {
  testing::WorldFixture world;
  auto& gridObject = world.game().scene().CreateObject("grid");
  auto& grid = gridObject.AddComponent<GridManager>();
  auto& layerObject = world.game().scene().CreateObject("walls");
  auto& walls = layerObject.AddComponent<TileMap>();
  grid.obstacleLayers.emplace_back(walls);
  // Run a frame before the singleton is checked. It has to be this grid, since the walls are
  // registered in this grid's obstacleLayers.
  world.game().Frame(0.0);
  ASSERT_EQ(GridManager::singleton(), &grid);

  auto& viewer = world.Spawn(testing::TestEntity::Kind::Player, {0.5f, 0.5f});
  // This tile is in the target's own cell, so it does not block. The tile set at x 3 further down
  // lies between viewer and target, and does.
  walls.SetTile({5, 0}, Tile{});
  EXPECT_TRUE(viewer.isInlineOfSight({5.5f, 0.5f})) << "the point's own cell is not tested";
  EXPECT_TRUE(viewer.isInlineOfSight({0.5f, 0.5f}));
  walls.SetTile({3, 0}, Tile{});
  EXPECT_FALSE(viewer.isInlineOfSight({5.5f, 0.5f}));
  EXPECT_TRUE(viewer.isInlineOfSight({0.5f, 5.5f}));
  // Points from a client's command: never a walk without end.
  EXPECT_FALSE(viewer.isInlineOfSight({std::numeric_limits<float>::quiet_NaN(), 0.5f}));
  EXPECT_FALSE(viewer.isInlineOfSight({1e30f, 0.5f}));
  EXPECT_TRUE(viewer.isInlineOfSight({0.5f, 16000.5f})) << "far but within the step limit";
}

TEST(Grid2D, NeighbourLookupAndEmptyCellsGo) {
  Grid2D<int> grid;
  grid.Add({0, 0}, 1);
  grid.Add({1, 1}, 2);
  grid.Add({0, 2}, 3);
  // Adding the same value to the same cell again must not make it show up twice in a lookup.
  grid.Add({0, 0}, 1);
  OrderedSet<int> found;
  grid.GetWithNeighbours({0, 0}, found);
  // The lookup reaches one cell in each direction, diagonals included, so the value two cells up
  // at (0, 2) is left out.
  EXPECT_EQ(found.values(), (std::vector<int>{1, 2}));
  found.clear();
  grid.GetAt({5, 5}, found);
  EXPECT_TRUE(found.empty());
  grid.Remove({1, 1}, 2);
  grid.Remove({9, 9}, 2);
  // Cells (0, 0) and (0, 2) remain. Removing the last value dropped (1, 1), and neither looking at
  // (5, 5) nor removing from (9, 9) left a new cell behind.
  EXPECT_EQ(grid.cellCount(), 2u);
}

TEST(GridManager, TilesByCellAndByGridIndex) {
  testing::WorldFixture world;
  auto& grid = world.game().scene().CreateObject("grid").AddComponent<GridManager>();
  grid.ResizeNodes(2, 2);
  // The first argument is the world cell, the other two are the position in the node array. The
  // lookups are independent: TileAt takes the cell, NodeAt the array position. The returned
  // reference must stay good while more tiles are created, as the address checks below rely on it.
  WorldTile& t = grid.CreateTile({-3, 4}, 1, 0);
  grid.CreateTile({9, 9}, 7, 7);  // outside the array: by cell only
  EXPECT_EQ(grid.TileAt({-3, 4}), &t);
  EXPECT_EQ(grid.NodeAt(1, 0), &t);
  EXPECT_EQ(grid.NodeAt(7, 7), nullptr);
  EXPECT_EQ(grid.NodeAt(-1, 0), nullptr);
  EXPECT_NE(grid.TileAt({9, 9}), nullptr);
  EXPECT_EQ(grid.TileAt({0, 0}), nullptr);
  EXPECT_EQ(grid.unsortedNodes().size(), 2u);
  EXPECT_EQ(t.worldPosition, (Vector2{-2.5f, 4.5f}));
  // Sizes set by hand past the table: by cell only, never outside it.
  grid.gridSizeX = 50;
  grid.gridSizeY = 50;
  WorldTile& far = grid.CreateTile({20, 20}, 30, 30);
  EXPECT_EQ(grid.NodeAt(30, 30), nullptr);
  EXPECT_EQ(grid.TileAt({20, 20}), &far);
  // Just outside the box the tiles cover, and at the ends of the numbers.
  for (Cell c : {Cell{-4, 4}, Cell{-3, 3}, Cell{21, 20}, Cell{20, 21}, Cell{INT32_MIN, 4}, Cell{INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(grid.TileAt(c), nullptr) << c.x << "," << c.y;
  }
  // Tiles too far apart for one table are still found.
  WorldTile& remote = grid.CreateTile({5000000, -5000000}, 0, 0);
  EXPECT_EQ(grid.TileAt({5000000, -5000000}), &remote);
  EXPECT_EQ(grid.TileAt({20, 20}), &far);
  EXPECT_EQ(grid.TileAt({0, 0}), nullptr);
  EXPECT_EQ(grid.scanStartX, -10000);
  EXPECT_EQ(grid.scanFinishY, 10000);
}

}  // namespace
}  // namespace tessera
