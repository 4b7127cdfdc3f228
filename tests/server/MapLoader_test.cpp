/*
 * Feeds MapLoader maps that start from MapFixture, a small valid map, with some fields edited. The
 * maps are dumped to text before parsing, so the JSON reading is tested along with the checks on
 * the contents. Good maps are compared field by field with the TiledMap that comes back; bad ones
 * must end in a MapLoadError whose text starts with the given file name and mentions the fault.
 */
#include "server/MapLoader.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "MapFixture.hpp"

using namespace tessera;
using nlohmann::json;

TEST(MapLoader, ReadsLayersObjectsAndTilesets) {
  json m = MapFixture({"..#", "..."});
  MapObjects(m).push_back(json{{"id", 2}, {"name", "gob"}, {"class", "MonsterSpawn"}, {"x", 32}, {"y", 0},
                               {"width", 64}, {"height", 32},
                               {"properties", json::array({json{{"name", "monster"}, {"type", "string"}, {"value", "Goblin"}},
                                                           json{{"name", "level"}, {"type", "int"}, {"value", 3}},
                                                           json{{"name", "boss"}, {"type", "bool"}, {"value", true}},
                                                           json{{"name", "speed"}, {"type", "float"}, {"value", 1.5}}})}});
  TiledMap map = MapLoader::Parse(m.dump(), "test.tmj");
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  ASSERT_EQ(map.tileLayers.size(), 2u);
  // The file holds 2147483650 here, which is gid 2 plus the top bit; the flag must not reach the
  // tile number.
  EXPECT_EQ(map.tileLayers[1].at(2, 0), 2u) << "flip flags are masked off";
  // Outside the 3x2 layer the answer is 0, the same as an empty cell.
  EXPECT_EQ(map.tileLayers[1].at(5, 5), 0u);
  ASSERT_EQ(map.objectLayers.size(), 1u);
  const TiledObject& gob = map.objectLayers[0].objects[1];
  EXPECT_EQ(gob.type, "MonsterSpawn") << "\"class\" is read as the type";
  // std::get throws if the variant holds another type, so these lines check the stored type as
  // well as the value.
  EXPECT_EQ(std::get<std::string>(gob.properties.at("monster")), "Goblin");
  EXPECT_EQ(std::get<std::int64_t>(gob.properties.at("level")), 3);
  EXPECT_TRUE(std::get<bool>(gob.properties.at("boss")));
  EXPECT_DOUBLE_EQ(std::get<double>(gob.properties.at("speed")), 1.5);
  // The tileset starts at gid 1 and has 4 tiles, so it owns 1 to 4; 0 means no tile and has no
  // tileset.
  ASSERT_NE(map.tilesetOf(2), nullptr);
  EXPECT_EQ(map.tilesetOf(2)->name, "ground");
  EXPECT_EQ(map.tilesetOf(0), nullptr);
}

TEST(MapLoader, ReadsInfiniteMapsChunksAndBase64) {
  json m = MapFixture({".."});
  m["infinite"] = true;
  // Two chunks of 1x1 far apart: the layer becomes their bounding box, empty in between.
  m["layers"][0].erase("data");
  m["layers"][0]["chunks"] = json::array({json{{"x", -2}, {"y", 0}, {"width", 1}, {"height", 1}, {"data", {1}}},
                                          json{{"x", 1}, {"y", 1}, {"width", 1}, {"height", 1},
                                               {"data", "BQAAAA=="}, {"encoding", "base64"}}});
  // The first chunk's data is still a plain array, and it must be read as one although the layer
  // says base64.
  m["layers"][0]["encoding"] = "base64";
  TiledMap map = MapLoader::Parse(m.dump(), "inf.tmj");
  const TiledTileLayer& floor = map.tileLayers[0];
  EXPECT_EQ(floor.originX, -2);
  // Columns -2 to 1 make a width of 4, rows 0 to 1 a height of 2. Cells are asked for in map
  // coordinates, so the caller does not subtract the origin.
  EXPECT_EQ(floor.width, 4);
  EXPECT_EQ(floor.height, 2);
  EXPECT_EQ(floor.at(-2, 0), 1u);
  EXPECT_EQ(floor.at(1, 1), 5u);
  EXPECT_EQ(floor.at(0, 0), 0u);
}

TEST(MapLoader, RejectsBadInputWithTheFileAndTheFault) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    const char* message;
  };
  const Case cases[] = {
      {"not an object", [](json& m) { m = json::array(); }, "not a JSON object"},
      {"missing width", [](json& m) { m.erase("width"); }, "missing \"width\""},
      {"huge width", [](json& m) { m["width"] = 100000; }, "\"width\" is 100000"},
      {"too many cells", [](json& m) { m["width"] = 4096; m["height"] = 4096; }, "more than"},
      {"width as text", [](json& m) { m["width"] = "3"; }, "not an integer"},
      {"short data", [](json& m) { m["layers"][0]["data"].erase(0); }, "layer 'Floor': \"data\" has 5 entries, expected 6"},
      {"negative gid", [](json& m) { m["layers"][0]["data"][0] = -1; }, "not a 32-bit unsigned"},
      {"gid too large", [](json& m) { m["layers"][0]["data"][0] = 5000000000LL; }, "not a 32-bit unsigned"},
      {"compressed", [](json& m) { m["layers"][0]["data"] = "eJw="; m["layers"][0]["encoding"] = "base64";
                                   m["layers"][0]["compression"] = "zlib"; }, "compressed"},
      {"bad base64", [](json& m) { m["layers"][0]["data"] = "@@@@"; m["layers"][0]["encoding"] = "base64"; }, "base64"},
      {"unknown layer", [](json& m) { m["layers"][0]["type"] = "weird"; }, "unknown layer type"},
      {"isometric", [](json& m) { m["orientation"] = "isometric"; }, "not orthogonal"},
      {"object not object", [](json& m) { MapObjects(m).push_back(3); }, "not a JSON object"},
      {"NaN-like coordinate", [](json& m) { MapObjects(m)[0]["x"] = 1e300; }, "\"x\" is out of range"},
      {"long name", [](json& m) { MapObjects(m)[0]["name"] = std::string(5000, 'a'); }, "longer than"},
      {"property type mismatch", [](json& m) {
         MapObjects(m)[0]["properties"] = json::array({json{{"name", "level"}, {"type", "int"}, {"value", "x"}}});
       }, "property 'level'"},
      {"deep groups", [](json& m) {
         json inner = json{{"type", "group"}, {"layers", json::array()}};
         // Twelve wraps around the innermost group make 13 levels.
         for (int i = 0; i < 12; ++i) inner = json{{"type", "group"}, {"layers", json::array({inner})}};
         m["layers"].push_back(inner);
       }, "nest deeper"},
      {"oversized chunk span", [](json& m) {
         m["layers"][0].erase("data");
         // Two stored cells, but a box of 2000001 columns, so the span has to be checked and not
         // the amount of data.
         m["layers"][0]["chunks"] = json::array({json{{"x", -1000000}, {"y", 0}, {"width", 1}, {"height", 1}, {"data", {1}}},
                                                 json{{"x", 1000000}, {"y", 0}, {"width", 1}, {"height", 1}, {"data", {1}}}});
       }, "chunks span"},
      {"many sparse chunked layers", [](json& m) {
         // Each layer's box is 2048 x 2048, or 4194304 cells, for two stored ones. Eight of them
         // make 33554432, so the total over the layers must be limited too.
         json sparse = json{{"type", "tilelayer"}, {"name", "deco"},
                            {"chunks", json::array({json{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}, {"data", {1}}},
                                                    json{{"x", 2047}, {"y", 2047}, {"width", 1}, {"height", 1}, {"data", {1}}}})}};
         for (int i = 0; i < 8; ++i) m["layers"].push_back(sparse);
       }, "the tile layers hold more than"},
  };
  for (const Case& c : cases) {
    // A fresh map per case, so that edits do not pile up from one case to the next.
    json m = MapFixture({"...", "..."});
    c.edit(m);
    try {
      MapLoader::Parse(m.dump(), "bad.tmj");
      // Reached if Parse returned; an exception of another type is not caught here and fails the
      // test as well.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MapLoadError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("bad.tmj: ")) << c.name;
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.name;
    }
  }
  // Broken JSON and a missing file must surface as MapLoadError too, not as the JSON library's or
  // a stream's own exception.
  EXPECT_THROW(MapLoader::Parse("{\"width\": ", "cut.tmj"), MapLoadError);
  EXPECT_THROW(MapLoader::LoadFile("/nonexistent/world.tmj"), MapLoadError);
}
