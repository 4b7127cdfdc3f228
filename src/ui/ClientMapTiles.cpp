/*
 * Turns a Tiled JSON map into drawable tile layers and, separately, into a list of monster spawn
 * points. For drawing, Load reads the text, LoadText catches JSON type errors, and LoadJson builds
 * a table from gid to sprite name before it places each tile layer with it. Spawn points take
 * their own path from the same kind of text and need no scene. Both paths turn Tiled's downward
 * rows into a y axis that points up, so they must keep agreeing on the cells.
 */
#include "ui/ClientMapTiles.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/TileMap.hpp"

namespace tessera {

namespace {

using Json = nlohmann::json;
// Tiled keeps a cell's flips in the top three bits of its gid; with them masked off, 0x80000005
// looks up the same sprite as 5.
constexpr std::uint32_t kFlipFlags = 0xE0000000u;

struct KindSprite {
  std::string_view kind;
  std::string_view sprite;
};
constexpr std::array<KindSprite, 10> kKindSprites{{
    {"grass", "Tiles/Grass"},
    {"path", "Tiles/Path"},
    {"water", "Tiles/Water"},
    {"stone", "Tiles/Stone"},
    {"sand", "Tiles/Sand"},
    {"dungeon", "Tiles/DungeonFloor"},
    {"tree", "Obstacles/Tree"},
    {"rock", "Obstacles/Rock"},
    {"wall", "Obstacles/Wall"},
    {"house", "Obstacles/Wall"},
}};

// The first property named kind with a string value wins; one holding another type is passed over.
// Empty means no kind, which ends up as no sprite.
std::string readKind(const Json& tile) {
  const Json* props = tile.contains("properties") ? &tile["properties"] : nullptr;
  if (props == nullptr || !props->is_array()) return {};
  for (const Json& p : *props) {
    if (p.is_object() && p.value("name", "") == "kind" && p.contains("value") && p["value"].is_string()) {
      return p["value"].get<std::string>();
    }
  }
  return {};
}

// gid -> sprite name, from every embedded tileset's tiles.
std::map<std::uint32_t, std::string> readTileSprites(const Json& root) {
  std::map<std::uint32_t, std::string> out;
  if (!root.contains("tilesets") || !root["tilesets"].is_array()) return out;
  for (const Json& set : root["tilesets"]) {
    if (!set.is_object() || !set.contains("tiles") || !set["tiles"].is_array()) continue;
    const std::int64_t first = set.value("firstgid", std::int64_t{0});
    // With both the first gid and the id at most 0x0FFFFFFF, their sum is at most 0x1FFFFFFE: it
    // fits 32 bits and stays clear of the flip flags.
    if (first <= 0 || first > 0x0FFFFFFF) continue;
    for (const Json& tile : set["tiles"]) {
      if (!tile.is_object()) continue;
      const std::int64_t id = tile.value("id", std::int64_t{-1});
      std::string sprite = ClientMapTiles::SpriteForKind(readKind(tile));
      if (id < 0 || id > 0x0FFFFFFF || sprite.empty()) continue;
      // A tileset starting at gid 1 gives its tile 4 the gid 5; where two tilesets claim a gid,
      // the later one wins.
      out[static_cast<std::uint32_t>(first + id)] = std::move(sprite);
    }
  }
  return out;
}

std::size_t placeLayer(Scene& scene, const Json& layer, std::int64_t mapHeight, int order,
                       const std::map<std::uint32_t, std::string>& sprites) {
  const Json& data = layer["data"];
  const std::int64_t width = layer.value("width", std::int64_t{0});
  // Width must be positive before it divides the index below, and the cell limit bounds the loop.
  if (!data.is_array() || width <= 0 || static_cast<std::int64_t>(data.size()) > ClientMapTiles::kMaxCells) return 0;
  std::size_t placed = 0;
  scene.CreateObject(layer.value("name", std::string("layer")), nullptr, [&](GameObject& o) {
    TileMap& map = o.AddComponent<TileMap>();
    map.layerName = layer.value("name", std::string());
    map.sortingOrder = order;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (!data[i].is_number_unsigned()) continue;
      const auto gid = static_cast<std::uint32_t>(data[i].get<std::uint64_t>() & ~std::uint64_t{kFlipFlags});
      auto it = sprites.find(gid);
      // Gid 0 is an empty cell; a gid without a sprite leaves its cell undrawn.
      if (gid == 0 || it == sprites.end()) continue;
      // At width 10 and map height 8, index 23 is column 3 of row 2, which lands at y = 8 - 1 - 2
      // = 5.
      const auto tx = static_cast<std::int32_t>(static_cast<std::int64_t>(i) % width);
      const auto ty = static_cast<std::int32_t>(static_cast<std::int64_t>(i) / width);
      // Tiled rows run top to bottom; the game's y axis points up.
      map.SetTile({tx, static_cast<std::int32_t>(mapHeight - 1 - ty)}, {static_cast<std::int32_t>(gid), it->second});
      ++placed;
    }
  });
  return placed;
}

}  // namespace

std::string ClientMapTiles::SpriteForKind(std::string_view kind) {
  for (const KindSprite& k : kKindSprites) {
    if (k.kind == kind) return std::string(k.sprite);
  }
  return {};
}

// The error must point to an empty string: it is written only on failure, and callers tell failure
// by it, since an empty file also returns empty text.
std::string ClientMapTiles::ReadFile(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) {
    *error = ec ? ec.message() : std::string("file too large");
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) *error = "unreadable";
  return text.str();
}

std::size_t ClientMapTiles::Load(Scene& scene, const std::filesystem::path& file, Log& log) {
  std::string error;
  std::string text = ReadFile(file, &error);
  if (!error.empty()) {
    log.warnf("Map {} not drawn: {}", file.string(), error);
    return 0;
  }
  return LoadText(scene, text, log);
}

std::vector<ClientMapTiles::Spawn> ClientMapTiles::MonsterSpawns(const std::filesystem::path& file) {
  std::string error;
  std::string text = ReadFile(file, &error);
  return error.empty() ? MonsterSpawnsInText(text) : std::vector<Spawn>{};
}

std::vector<ClientMapTiles::Spawn> ClientMapTiles::MonsterSpawnsInText(std::string_view text) {
  std::vector<Spawn> out;
  try {
    // With exceptions turned off, bad syntax comes back as a discarded value; the catch below is
    // for keys of the wrong type.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("layers") || !root["layers"].is_array()) return out;
    const double height = root.value("height", 0.0);
    const double tw = root.value("tilewidth", 0.0), th = root.value("tileheight", 0.0);
    if (height <= 0 || tw <= 0 || th <= 0) return out;
    for (const Json& layer : root["layers"]) {
      if (!layer.is_object() || layer.value("type", "") != "objectgroup" || !layer.contains("objects")) continue;
      for (const Json& o : layer["objects"]) {
        if (!o.is_object()) continue;
        const std::string type = o.contains("class") ? o.value("class", "") : o.value("type", "");
        if (type != "MonsterSpawn") continue;
        // With 32-pixel tiles and height 50, a point at (40, 80) becomes (1.25, 47.5), and so the
        // cell centre (1.5, 47.5).
        const double x = o.value("x", 0.0) / tw, y = height - o.value("y", 0.0) / th;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // The centre of the cell the point is in, the way the server places its spawns.
        Spawn spawn{{static_cast<float>(std::floor(x)) + 0.5f, static_cast<float>(std::floor(y)) + 0.5f}, 1};
        if (o.contains("properties") && o["properties"].is_array()) {
          for (const Json& p : o["properties"]) {
            if (p.is_object() && p.value("name", "") == "level" && p.contains("value") && p["value"].is_number_integer()) {
              // Clamped while still 64 bits wide, so the cast to int cannot overflow: 0 becomes 1
              // and 5000 becomes 1000.
              spawn.level = static_cast<int>(std::clamp<std::int64_t>(p["value"].get<std::int64_t>(), 1, 1000));
            }
          }
        }
        out.push_back(spawn);
      }
    }
  } catch (const nlohmann::json::exception&) {
    // Spawns gathered before the bad value are dropped too, so a broken file gives none.
    out.clear();
  }
  return out;
}

std::size_t ClientMapTiles::LoadText(Scene& scene, std::string_view text, Log& log) {
  try {
    return LoadJson(scene, text, log);
  } catch (const nlohmann::json::exception& e) {
    // A value of the wrong type somewhere in the file.
    log.warnf("Map not drawn: {}", e.what());
    return 0;
  }
}

std::size_t ClientMapTiles::LoadJson(Scene& scene, std::string_view text, Log& log) {
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("layers") || !root["layers"].is_array()) {
    log.warn("Map not drawn: not a Tiled JSON map");
    return 0;
  }
  const std::int64_t height = root.value("height", std::int64_t{0});
  if (height <= 0 || height > 4096) {
    log.warn("Map not drawn: its height is out of range");
    return 0;
  }
  const auto sprites = readTileSprites(root);
  std::size_t placed = 0;
  int order = kFloorOrder;
  for (const Json& layer : root["layers"]) {
    // Layers skipped here use up no sorting order, so the tile layers get -1000, -999 and so on
    // without gaps.
    if (!layer.is_object() || layer.value("type", "") != "tilelayer" || !layer.contains("data")) continue;
    placed += placeLayer(scene, layer, height, order, sprites);
    order += 1;  // later layers draw over earlier ones
  }
  return placed;
}

}  // namespace tessera
