// Any bytes as a map file: the loader and the world builder either accept them or throw
// MapLoadError; nothing else may happen.
// fuzz-links: tessera_server
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/MapLoadError.hpp"
#include "server/MapLoader.hpp"
#include "server/PathFinder.hpp"
#include "server/WorldMap.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    tessera::WorldMap world = tessera::WorldMap::Build(tessera::MapLoader::Parse(text, "fuzz.tmj"), "fuzz.tmj");
    tessera::PathFinder finder(world);
    if (!world.monsterSpawns().empty()) {
      finder.find(world.startPoints().front().cell, world.monsterSpawns().front().cell, nullptr, 256);
    }
  } catch (const tessera::MapLoadError&) {
  }
  return 0;
}
