/*
 * Checks route search on grids drawn as text and on the bundled world map. Grid passes the text
 * through MapLoader and WorldMap::Build, and one PathFinder per map then answers several questions
 * in turn. A found path leaves out the start cell and ends on the goal, so its size is the number
 * of steps. Occupied cells come in per call as a predicate; nullptr means nothing is in the way.
 */
#include "server/PathFinder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/ContentPaths.hpp"
#include "server/MapLoader.hpp"
#include "server/WorldMap.hpp"
#include "MapFixture.hpp"

using namespace tessera;

namespace {

// Rows top to bottom as in the editor; the bottom-left character is cell (0, 0).
WorldMap Grid(const std::vector<std::string>& rows) {
  auto m = MapFixture(rows);
  // The fixture's own objects go first, so the start point below is the only object on the map.
  MapObjects(m).clear();
  // Put the start point on the first floor cell of the top row.
  auto x = rows[0].find('.');
  // Tiles are 32 pixels wide and the point sits in the middle of one: column 2 gives x = 80. Pixel
  // y runs downwards, so 16 is the top row. That row must contain a '.', or find has no column to
  // give.
  MapObjects(m).push_back({{"id", 1}, {"type", "StartPoint"}, {"point", true}, {"x", x * 32 + 16}, {"y", 16}});
  return WorldMap::Build(MapLoader::Parse(m.dump(), "grid.tmj"), "grid.tmj");
}

void ExpectConnectedSteps(Cell start, const std::vector<Cell>& path, const WorldMap& map) {
  Cell at = start;
  for (Cell c : path) {
    EXPECT_EQ(at.distance(c), 1) << "every step is to a four-neighbour";
    EXPECT_TRUE(map.isWalkable(c));
    at = c;
  }
}

}  // namespace

TEST(PathFinder, FindsAShortestFourNeighbourPathAroundWalls) {
  WorldMap map = Grid({
      ".....",
      ".###.",
      "...#.",
      ".#...",
  });
  PathFinder finder(map);
  Cell start{0, 0}, goal{4, 0};  // along the bottom row, around the wall cell (1, 0)
  PathResult r = finder.find(start, goal, nullptr);
  ASSERT_EQ(r.status, PathStatus::Found);
  EXPECT_EQ(r.cells.back(), goal);
  EXPECT_EQ(r.cells.size(), 6u) << "up, right, right, down, right, right";
  ExpectConnectedSteps(start, r.cells, map);
  EXPECT_EQ(finder.find(start, start, nullptr).status, PathStatus::AlreadyThere);
  EXPECT_EQ(finder.find(start, {1, 2}, nullptr).status, PathStatus::Unreachable) << "goal in a wall";
  EXPECT_EQ(finder.find(start, {99, 0}, nullptr).status, PathStatus::Unreachable) << "goal off the map";
}

TEST(PathFinder, BlockedCellsAreWalkedAroundAndTheGoalMayBeOccupied) {
  WorldMap map = Grid({
      "...",
      "...",
      "...",
  });
  PathFinder finder(map);
  std::set<std::pair<int, int>> occupied = {{1, 0}, {1, 1}, {2, 0}};
  // Captures the set by reference, so reassigning occupied further down changes the answers of
  // this same predicate.
  auto blocked = [&](Cell c) { return occupied.count({c.x, c.y}) > 0; };
  PathResult r = finder.find({0, 0}, {2, 1}, blocked);
  ASSERT_EQ(r.status, PathStatus::Found);
  EXPECT_EQ(r.cells.size(), 5u) << "over the top row";
  for (Cell c : r.cells) EXPECT_FALSE(blocked(c));

  EXPECT_EQ(finder.find({0, 0}, {2, 0}, blocked).status, PathStatus::Unreachable) << "the goal is occupied";
  // The last argument lets the goal itself be occupied. Without it the occupied goal one call
  // earlier is Unreachable.
  PathResult toTarget = finder.find({0, 0}, {1, 0}, blocked, PathFinder::kDefaultBudget, true);
  ASSERT_EQ(toTarget.status, PathStatus::Found);
  EXPECT_EQ(toTarget.cells, (std::vector<Cell>{Cell{1, 0}}));

  occupied = {{1, 0}, {0, 1}};  // boxed in
  EXPECT_EQ(finder.find({0, 0}, {2, 2}, blocked).status, PathStatus::Unreachable);
}

TEST(PathFinder, TheBudgetBoundsTheSearchAndTiesBreakTheSameWay) {
  std::vector<std::string> rows(40, std::string(40, '.'));
  // Row 20 from the top is y = 39 - 20 = 19, so the only gap is cell (39, 19) and the route must
  // cross the full width twice.
  rows[20] = std::string(39, '#') + ".";  // a long wall with a gap at the far end
  WorldMap map = Grid(rows);
  PathFinder finder(map);
  PathResult cut = finder.find({0, 0}, {0, 39}, nullptr, 50);
  EXPECT_EQ(cut.status, PathStatus::BudgetExhausted);
  EXPECT_LE(cut.expanded, 51);
  PathResult full = finder.find({0, 0}, {0, 39}, nullptr);
  ASSERT_EQ(full.status, PathStatus::Found);
  EXPECT_EQ(full.cells.size(), 39u + 39u * 2u) << "across to the gap and back";

  // The same question on an open field, asked again after other searches, gets the same path.
  PathResult a = finder.find({3, 3}, {17, 12}, nullptr);
  // Would disturb the next answer if the finder carried state between calls. Many routes of 14 + 9
  // = 23 steps exist, so equal cells also need a fixed tie-break.
  finder.find({0, 0}, {39, 39}, nullptr);
  PathResult b = finder.find({3, 3}, {17, 12}, nullptr);
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.cells.size(), 14u + 9u);
}

TEST(PathFinder, EveryPointOfTheBundledWorldIsReachableFromTheStart) {
  WorldMap world = WorldMap::LoadFile(ContentRoot() / "maps" / "world.tmj");
  EXPECT_EQ(world.width(), 120);
  EXPECT_EQ(world.height(), 90);
  PathFinder finder(world);
  Cell start = world.startPoints().at(0).cell;
  EXPECT_TRUE(world.zoneFlags(start) & 64u) << "the start is in the village";
  auto reachable = [&](Cell from, Cell to) {
    // The budget of 1,048,576 is far above the map's 120 x 90 = 10,800 cells, so false means no
    // route, not a search cut short.
    PathResult r = finder.find(from, to, nullptr, 1 << 20);
    return r.status == PathStatus::Found || r.status == PathStatus::AlreadyThere;
  };
  // Walking, or through a door or teleporter that walking reaches (the dungeon is behind one).
  std::vector<Cell> entries{start};
  // Exits are followed one hop only: a door that can be reached only through another door adds no
  // entry.
  for (const DoorSetup& d : world.objects().doors) {
    if (reachable(start, d.cells.front())) entries.push_back(d.destination);
  }
  for (const TeleporterSetup& t : world.objects().teleporters) {
    if (reachable(start, t.cells.front())) entries.push_back(t.destination);
  }
  for (const auto* list : {&world.respawnPoints(), &world.monsterSpawns(), &world.npcSpawns(), &world.chestSpawns()}) {
    for (const MapPoint& p : *list) {
      bool found = std::any_of(entries.begin(), entries.end(), [&](Cell from) { return reachable(from, p.cell); });
      EXPECT_TRUE(found) << p.type << " " << p.name;
    }
  }
  // The loop above passes on empty lists, so these two checks make sure there was something to
  // reach.
  EXPECT_FALSE(world.monsterSpawns().empty());
  EXPECT_GE(world.chestSpawns().size(), 3u);
}
