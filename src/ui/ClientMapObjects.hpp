#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tessera {

class Log;
class Scene;

// The client's picture of a map's world objects: the doors and teleporters it draws on their
// cells (their rules are the server's), the rift altars, the respawn points' banners, and the
// zones' areas (which the zone banner names) with their markers. Read from the same
// Tiled file as the tiles; a broken object is skipped.
class ClientMapObjects {
 public:
  static constexpr int kObjectOrder = -500;  // above the floor and obstacles, below the entities

  static constexpr std::size_t kMaxFileBytes = 32u << 20;

  // Returns the number of objects placed.
  static std::size_t Load(Scene& scene, const std::filesystem::path& file, Log& log);
  static std::size_t LoadText(Scene& scene, std::string_view text, Log& log);
};

}  // namespace tessera
