#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A small Tiled map, written the way Tiled writes it, for tests to edit before parsing.
// Rows are given top to bottom as in the editor: '.' floor, '#' floor with an obstacle, ' ' nothing.
inline nlohmann::json MapFixture(const std::vector<std::string>& rows) {
  using nlohmann::json;
  int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  json floor = json::array(), obstacles = json::array();
  for (const std::string& row : rows) {
    for (char c : row) {
      floor.push_back(c == ' ' ? 0u : 1u);
      obstacles.push_back(c == '#' ? (2u | 0x80000000u) : 0u);  // flipped obstacle tile
    }
  }
  return json{
      {"type", "map"}, {"orientation", "orthogonal"}, {"infinite", false},
      {"width", w}, {"height", h}, {"tilewidth", 32}, {"tileheight", 32},
      {"tilesets", json::array({json{{"firstgid", 1}, {"name", "ground"}, {"tilecount", 4}}})},
      {"layers", json::array({
           json{{"type", "tilelayer"}, {"name", "Floor"}, {"width", w}, {"height", h}, {"data", floor}},
           json{{"type", "tilelayer"}, {"name", "obstacles"}, {"width", w}, {"height", h}, {"data", obstacles}},
           json{{"type", "objectgroup"}, {"name", "objects"}, {"objects", json::array({
                json{{"id", 1}, {"name", "start"}, {"type", "StartPoint"}, {"point", true}, {"x", 16}, {"y", 16}},
           })}},
       })},
  };
}

inline nlohmann::json& MapObjects(nlohmann::json& map) { return map["layers"][2]["objects"]; }
