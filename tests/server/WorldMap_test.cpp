/*
 * Checks how a map in Tiled's JSON form becomes the server's walkable grid, zone flags and object
 * lists. Each test takes a small map from the fixture, edits its objects as JSON and builds it, so
 * parsing and building are tested together. Tiles are 32 pixels wide, and Tiled's y grows
 * downwards while cell rows count upwards, so the expected cells are flipped by hand. Maps that
 * must be refused are told apart by the text of the MapLoadError.
 */
#include "server/WorldMap.hpp"

#include <gtest/gtest.h>

#include "data/ContentPaths.hpp"
#include "data/ZoneFlags.hpp"
#include "server/MapLoader.hpp"
#include "MapFixture.hpp"

using namespace tessera;
using nlohmann::json;

namespace {

// Dumps the JSON to text first, so the parser reads what a map file would hold. A MapLoadError
// from either step reaches the test.
WorldMap Build(const json& m) { return WorldMap::Build(MapLoader::Parse(m.dump(), "t.tmj"), "t.tmj"); }

// x and y are the top-left corner in Tiled pixels. A flag may be names or a number, and the
// property's type is set to match it.
json Zone(int id, double x, double y, double w, double h, json flag) {
  return json{{"id", id}, {"type", "Zone"}, {"x", x}, {"y", y}, {"width", w}, {"height", h},
              {"properties", json::array({json{{"name", "flag"}, {"type", flag.is_string() ? "string" : "int"},
                                               {"value", flag}}})}};
}

}  // namespace

TEST(WorldMap, TiledRowsBecomeCellsWithYUp) {
  // Editor view, top row first. The top row is the highest cell row.
  WorldMap w = Build(MapFixture({".#.", ".. ", "..."}));
  EXPECT_EQ(w.minCell(), (Cell{0, 0}));
  EXPECT_EQ(w.width(), 3);
  EXPECT_EQ(w.height(), 3);
  EXPECT_TRUE(w.isWalkable({0, 2}));
  EXPECT_FALSE(w.isWalkable({1, 2})) << "the obstacle in the middle of the top row";
  EXPECT_FALSE(w.isWalkable({2, 1})) << "no floor";
  EXPECT_TRUE(w.isWalkable({2, 0}));
  EXPECT_FALSE(w.isWalkable({3, 0})) << "outside";
  EXPECT_FALSE(w.isWalkable({-1, 0}));
  // Nine cells less the obstacle and the one without floor.
  EXPECT_EQ(w.walkableCount(), 7u);
  ASSERT_EQ(w.startPoints().size(), 1u);
  // The start point at Tiled pixel (16, 16) is the centre of the top-left tile.
  EXPECT_EQ(w.startPoints()[0].position, (Vector2{0.5f, 2.5f}));
  // x = 16 / 32 = 0.5 and y = 3 - 16 / 32 = 2.5, which lies in column 0 of the highest row, 2.
  EXPECT_EQ(w.startPoints()[0].cell, (Cell{0, 2}));
}

TEST(WorldMap, ZonesFlagCellsWhoseCentreIsInside) {
  json m = MapFixture({"....", "....", "...."});
  MapObjects(m)[0]["x"] = 48;  // start on a floor cell
  // Covers Tiled columns 1-2 of rows 0-1, and three quarters of column 3.
  MapObjects(m).push_back(Zone(2, 32, 0, 64 + 24, 64, "Village"));
  // Its right edge, x = 16, runs exactly through the centre (16, 48) of cell (0, 1).
  MapObjects(m).push_back(Zone(8, 0, 32, 16, 32, "Jail"));  // half a cell: no centre inside
  MapObjects(m).push_back(Zone(3, 0, 64, 128, 32, "Pvp|Dungeon"));
  // Lies over column 0 of the zone before it, so cell (0, 0) must carry the bits of both. A number
  // is taken as the mask itself.
  MapObjects(m).push_back(Zone(4, 0, 64, 32, 32, 32));
  WorldMap w = Build(m);
  const std::uint32_t village = ToMask(eZoneType::Village);
  EXPECT_EQ(w.zoneFlags({0, 2}), 0u);
  EXPECT_EQ(w.zoneFlags({1, 2}), village);
  EXPECT_EQ(w.zoneFlags({2, 1}), village);
  // The zone ends at x = 32 + 88 = 120, past the centre of column 3 at 112.
  EXPECT_EQ(w.zoneFlags({3, 2}), village) << "the centre of column 3 lies inside";
  EXPECT_EQ(w.zoneFlags({0, 1}), 0u) << "a zone edge through a cell's centre leaves it out";
  EXPECT_EQ(w.zoneFlags({1, 0}), ToMask(eZoneType::Pvp) | ToMask(eZoneType::Dungeon));
  EXPECT_EQ(w.zoneFlags({0, 0}), ToMask(eZoneType::Pvp | eZoneType::Dungeon | eZoneType::FriendlyPvp));
  // A cell outside the map has no flags and is no error.
  EXPECT_EQ(w.zoneFlags({9, 9}), 0u);
}

TEST(WorldMap, SpawnsKeepTheirPropertiesAndMustStandOnFloor) {
  json m = MapFixture({"...", "..#"});
  MapObjects(m).push_back(json{{"id", 5}, {"type", "MonsterSpawn"}, {"x", 40}, {"y", 8}, {"point", true},
                               {"properties", json::array({json{{"name", "monster"}, {"type", "string"}, {"value", "Rat"}},
                                                           json{{"name", "level"}, {"type", "int"}, {"value", 2}}})}});
  // A type without a list of its own is kept among the other objects.
  MapObjects(m).push_back(json{{"id", 6}, {"type", "Door"}, {"x", 0}, {"y", 0}, {"width", 32}, {"height", 32}});
  WorldMap w = Build(m);
  ASSERT_EQ(w.monsterSpawns().size(), 1u);
  EXPECT_EQ(w.monsterSpawns()[0].cell, (Cell{1, 1}));
  EXPECT_EQ(w.monsterSpawns()[0].text("monster"), "Rat");
  EXPECT_EQ(w.monsterSpawns()[0].integer("level"), 2);
  EXPECT_EQ(w.monsterSpawns()[0].integer("missing", 7), 7);
  ASSERT_EQ(w.otherObjects().size(), 1u);
  EXPECT_EQ(w.otherObjects()[0].cell, (Cell{0, 1}));

  // Pixel (80, 40) is column 2 of the lower row, where the fixture has its '#'.
  MapObjects(m).push_back(json{{"id", 7}, {"type", "ChestSpawn"}, {"x", 80}, {"y", 40}, {"point", true}});
  try {
    Build(m);
    ADD_FAILURE() << "a chest inside an obstacle was accepted";
  } catch (const MapLoadError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("ChestSpawn object 7"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("not walkable"));
  }
}

TEST(WorldMap, RejectsMapsTheGameCannotUse) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    // Part of the expected error text, so a map refused for some other reason does not pass.
    const char* message;
  } cases[] = {
      {"no floor", [](json& m) { m["layers"][0]["name"] = "ground"; }, "no tile layer named \"floor\""},
      {"no start", [](json& m) { MapObjects(m).clear(); }, "no StartPoint"},
      {"zone without flag", [](json& m) { MapObjects(m).push_back(json{{"id", 9}, {"type", "Zone"}, {"width", 32}, {"height", 32}}); }, "Zone object 9 (''): \"flag\" is missing"},
      {"unknown zone", [](json& m) { MapObjects(m).push_back(Zone(9, 0, 0, 32, 32, "Lava")); }, "unknown zone \"Lava\""},
      {"zone bits", [](json& m) { MapObjects(m).push_back(Zone(9, 0, 0, 32, 32, 4096)); }, "outside 1..255"},
      {"point zone", [](json& m) { MapObjects(m).push_back(Zone(9, 0, 0, 0, 0, "Pvp")); }, "not a rectangle"},
  };
  for (const Case& c : cases) {
    // A fresh map for each case, so that one edit cannot cause the next case's error.
    json m = MapFixture({"...", "..."});
    c.edit(m);
    try {
      Build(m);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MapLoadError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.name;
    }
  }
}
