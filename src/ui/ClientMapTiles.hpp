#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector2.hpp"

namespace tessera {

class Log;
class Scene;

// The client's picture of a Tiled map: each tile layer becomes a TileMap object whose tiles name
// the sprites of their tileset's "kind" property. The server reads the same file for the rules;
// the client only draws it, so a broken file is logged and leaves the world without floor.
class ClientMapTiles {
 public:
  static constexpr std::size_t kMaxFileBytes = 32u << 20;
  static constexpr long long kMaxCells = 1 << 22;
  static constexpr int kFloorOrder = -1000;

  // Returns the number of tiles placed; 0 (with a log line) when the file cannot be used.
  static std::size_t Load(Scene& scene, const std::filesystem::path& file, Log& log);
  static std::size_t LoadText(Scene& scene, std::string_view text, Log& log);
  // The world points of the map's monster spawns (where a player finds monsters), from the
  // object layers; empty for a map without them or a broken file.
  struct Spawn {
    Vector2 position;
    int level = 1;
  };
  static std::vector<Spawn> MonsterSpawns(const std::filesystem::path& file);
  static std::vector<Spawn> MonsterSpawnsInText(std::string_view text);

  // The sprite drawn for a tileset kind ("grass", "tree", ...); empty for unknown kinds.
  static std::string SpriteForKind(std::string_view kind);

 private:
  static std::string ReadFile(const std::filesystem::path& file, std::string* error);
  static std::size_t LoadJson(Scene& scene, std::string_view text, Log& log);
};

}  // namespace tessera
