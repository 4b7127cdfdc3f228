#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tessera {

// A custom property of a Tiled map, layer or object. Colours and file paths arrive as strings.
using TiledProperty = std::variant<bool, std::int64_t, double, std::string>;
using TiledProperties = std::map<std::string, TiledProperty, std::less<>>;

// One object of an object layer, in Tiled's pixels (x right, y down).
struct TiledObject {
  std::int64_t id = 0;
  std::string name;
  std::string type;  // "type" (Tiled 1.8) or "class" (Tiled 1.9 and later)
  double x = 0, y = 0, width = 0, height = 0;
  bool point = false;
  std::uint32_t gid = 0;  // tile objects have their reference point at the bottom-left
  TiledProperties properties;
};

// A tile layer as a dense rectangle of gids (flip flags removed, 0 = no tile). For an infinite
// map the rectangle is the bounding box of its chunks, starting at tile (originX, originY).
struct TiledTileLayer {
  std::string name;
  std::int32_t originX = 0, originY = 0;
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> gids;  // row-major, Tiled rows top to bottom
  TiledProperties properties;

  std::uint32_t at(std::int32_t tileX, std::int32_t tileY) const {
    std::int32_t cx = tileX - originX, cy = tileY - originY;
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 0;
    return gids[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx)];
  }
};

struct TiledObjectLayer {
  std::string name;
  std::vector<TiledObject> objects;
  TiledProperties properties;
};

struct TiledTileset {
  std::uint32_t firstGid = 0;
  std::string name;
  std::string source;  // set for external tilesets, which are not read
  std::int64_t tileCount = 0;
};

// A map as read from a .tmj file, layers in file order (groups flattened).
struct TiledMap {
  std::int32_t width = 0, height = 0;  // in tiles
  std::int32_t tileWidth = 0, tileHeight = 0;
  bool infinite = false;
  std::vector<TiledTileLayer> tileLayers;
  std::vector<TiledObjectLayer> objectLayers;
  std::vector<TiledTileset> tilesets;  // by ascending firstGid
  TiledProperties properties;

  // The tileset a gid belongs to: the one with the largest firstGid not above it.
  const TiledTileset* tilesetOf(std::uint32_t gid) const;
};

}  // namespace tessera
