/*
 * Looks up a gid's tileset by keeping the last match in the ascending list; null when there is
 * none.
 */
#include "server/TiledMap.hpp"

namespace tessera {

const TiledTileset* TiledMap::tilesetOf(std::uint32_t gid) const {
  if (gid == 0) return nullptr;
  const TiledTileset* found = nullptr;
  for (const TiledTileset& t : tilesets) {
    if (t.firstGid <= gid) found = &t;
  }
  return found;
}

}  // namespace tessera
