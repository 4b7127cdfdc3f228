/*
 * Declares the reader that turns Tiled JSON text into a TiledMap. Use goes through two static
 * functions: LoadFile() hands its text to Parse(), which creates a private loader for that one
 * call, so no counts or context carry over between maps. The read functions descend from the map
 * to its layers and objects, and the field helpers beneath them check types and ranges.
 */
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "server/MapLoadError.hpp"
#include "server/TiledMap.hpp"

namespace tessera {

// Reads Tiled JSON maps (.tmj). A map file is outside input: every size is capped, every field is
// type-checked, and any fault throws MapLoadError naming the file and what is wrong.
class MapLoader {
 public:
  static constexpr std::size_t kMaxFileBytes = 32u << 20;
  static constexpr std::int64_t kMaxSide = 4096;
  // Tighter than kMaxSide squared: 2048 x 2048 just fits, 4096 x 4096 does not.
  static constexpr std::int64_t kMaxCells = 1 << 22;
  static constexpr std::int64_t kMaxTileSize = 1024;
  static constexpr std::size_t kMaxLayers = 256;
  static constexpr int kMaxGroupDepth = 8;
  static constexpr std::size_t kMaxObjects = 1 << 16;
  static constexpr std::size_t kMaxChunks = 1 << 16;
  static constexpr std::size_t kMaxProperties = 256;
  static constexpr std::size_t kMaxStringBytes = 4096;
  // The top three bits of a tile id, which Tiled uses for flipping. Masking with ~kFlipFlags
  // leaves the plain id: 0x80000005 becomes 5.
  static constexpr std::uint32_t kFlipFlags = 0xE0000000u;

  static TiledMap LoadFile(const std::filesystem::path& path);
  // `source` names the text in error messages.
  static TiledMap Parse(std::string_view text, std::string_view source);

 private:
  explicit MapLoader(std::string source) : source_(std::move(source)) {}

  TiledMap readMap(const nlohmann::json& root);
  void readLayers(const nlohmann::json& layers, TiledMap& map, int depth);
  void readTileLayer(const nlohmann::json& layer, TiledMap& map);
  void readChunks(const nlohmann::json& chunks, TiledTileLayer& out);
  void readObjectLayer(const nlohmann::json& layer, TiledMap& map);
  TiledObject readObject(const nlohmann::json& object);
  void readTilesets(const nlohmann::json& tilesets, TiledMap& map);
  TiledProperties readProperties(const nlohmann::json& owner);
  std::vector<std::uint32_t> readData(const nlohmann::json& owner, std::int64_t expected);

  std::int64_t integer(const nlohmann::json& owner, std::string_view key, std::int64_t min, std::int64_t max);
  std::int64_t integerOr(const nlohmann::json& owner, std::string_view key, std::int64_t min, std::int64_t max,
                         std::int64_t fallback);
  double number(const nlohmann::json& owner, std::string_view key, double fallback);
  std::string text(const nlohmann::json& owner, std::string_view key);
  const nlohmann::json& array(const nlohmann::json& owner, std::string_view key, std::size_t maxSize);
  void countCells(std::int64_t cells);
  [[noreturn]] void fail(const std::string& what) const;

  std::string source_;
  std::string context_;  // the layer being read, for messages
  // These counters grow over the whole parse, because the limits on single arrays do not bound the
  // total.
  std::size_t objectCount_ = 0;
  std::size_t layerCount_ = 0;
  std::int64_t cellCount_ = 0;
};

}  // namespace tessera
