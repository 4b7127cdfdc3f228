/*
 * Builds the server's cell grid, zone flags and placed points from a parsed Tiled map. The nested
 * Builder fills one WorldMap step by step: the floor layers fix the grid's bounds, floor and
 * obstacle layers mark walkability, objects become zones or points, and MapObjectReader turns the
 * points into checked setups. Tiled's y axis points down and the game's points up, so each step
 * flips y. Bad map data ends in a MapLoadError that starts with the source name.
 */
#include "server/WorldMap.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/ZoneFlags.hpp"
#include "server/MapLoadError.hpp"
#include "server/MapLoader.hpp"
#include "server/MapObjectReader.hpp"

namespace tessera {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only a property stored as a boolean counts; the text "true" reads as false.
bool FlagProperty(const TiledProperties& p, std::string_view key) {
  auto it = p.find(key);
  return it != p.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

// A floor name must match exactly, while any name starting with "obstacle" counts, so "Obstacles
// 2" is an obstacle layer but "Floor 2" needs the floor property.
bool IsFloor(const TiledTileLayer& l) { return Lower(l.name) == "floor" || FlagProperty(l.properties, "floor"); }
bool IsObstacle(const TiledTileLayer& l) {
  return Lower(l.name).starts_with("obstacle") || FlagProperty(l.properties, "obstacle");
}

}  // namespace

// Turns the Tiled layers and objects into the game's cells, one concern per step.
class WorldMap::Builder {
 public:
  Builder(const TiledMap& map, std::string_view source) : map_(map), source_(source) {}

  // The order matters: bounds() sizes the tables that walkability() writes, place() tests
  // walkability, and readObjects() needs every point placed. The result is moved out, so a Builder
  // serves for one build.
  WorldMap build() {
    bounds();
    walkability();
    for (const TiledObjectLayer& layer : map_.objectLayers) {
      for (const TiledObject& object : layer.objects) place(object);
    }
    if (out_.starts_.empty()) fail("the map has no StartPoint object");
    readObjects();
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw MapLoadError(source_ + ": " + what); }

  // Tiled tile (tx, ty) is game cell (tx, height - 1 - ty).
  Cell cellOfTile(std::int32_t tx, std::int32_t ty) const { return {tx, map_.height - 1 - ty}; }
  Vector2 toWorld(double px, double py) const {
    return {static_cast<float>(px / map_.tileWidth), static_cast<float>(map_.height - py / map_.tileHeight)};
  }

  // Sets the grid to the smallest rectangle holding all floor layers. With a map height of 100 and
  // floor rows 10 to 29, maxY is 30, so min_.y is 70 and the height 20: row 29 becomes cell row 70
  // and row 10 becomes 89.
  void bounds() {
    bool any = false;
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // Tiled tiles, max exclusive
    for (const TiledTileLayer& l : map_.tileLayers) {
      if (!IsFloor(l) || l.width == 0) continue;
      if (!any) {
        minX = l.originX, minY = l.originY, maxX = l.originX + l.width, maxY = l.originY + l.height;
      } else {
        minX = std::min(minX, l.originX), minY = std::min(minY, l.originY);
        maxX = std::max(maxX, l.originX + l.width), maxY = std::max(maxY, l.originY + l.height);
      }
      any = true;
    }
    if (!any) fail("the map has no tile layer named \"floor\" (or with the property floor = true)");
    // Widened to 64 bits before multiplying, as the product of two 32-bit extents could overflow
    // before the limit is tested.
    if (static_cast<std::int64_t>(maxX - minX) * (maxY - minY) > MapLoader::kMaxCells) fail("the floor is too large");
    out_.width_ = maxX - minX;
    out_.height_ = maxY - minY;
    out_.min_ = {minX, map_.height - maxY};
    out_.walkable_.assign(static_cast<std::size_t>(out_.width_) * static_cast<std::size_t>(out_.height_), 0);
    out_.flags_.assign(out_.walkable_.size(), 0);
  }

  // Each layer is walked over its own extent only, so the work is the sum of the layer sizes.
  void walkability() {
    // Floors go first and obstacles second in separate passes, so an obstacle wins wherever its
    // layer stands in the file.
    for (const TiledTileLayer& l : map_.tileLayers) {
      if (IsFloor(l)) mark(l, 1);
    }
    for (const TiledTileLayer& l : map_.tileLayers) {
      if (IsObstacle(l)) mark(l, 0);
    }
  }

  void mark(const TiledTileLayer& l, std::uint8_t value) {
    for (std::int32_t row = 0; row < l.height; ++row) {
      for (std::int32_t col = 0; col < l.width; ++col) {
        if (l.gids[static_cast<std::size_t>(row) * static_cast<std::size_t>(l.width) + static_cast<std::size_t>(col)] == 0) continue;
        Cell c = cellOfTile(l.originX + col, l.originY + row);
        // An obstacle layer may reach past the floor's bounds; those tiles have no cell and are
        // ignored.
        if (out_.contains(c)) out_.walkable_[out_.index(c)] = value;
      }
    }
  }

  static std::string objectText(const TiledObject& o) {
    return o.type + " object " + std::to_string(o.id) + " ('" + o.name + "')";
  }

  // Accepts a number from 1 to 255 or text with zone names. The fallback applies only when the
  // property is absent; a malformed one still fails the load.
  std::uint32_t zoneMask(const TiledObject& o, std::uint32_t fallback = 0) const {
    auto it = o.properties.find("flag");
    if (it == o.properties.end() && fallback != 0) return fallback;
    if (it == o.properties.end()) fail(objectText(o) + ": \"flag\" is missing (zone names such as \"Boss|Dungeon\")");
    if (const auto* bits = std::get_if<std::int64_t>(&it->second)) {
      if (*bits <= 0 || *bits > 255) fail(objectText(o) + ": \"flag\" is " + std::to_string(*bits) + ", outside 1..255");
      return static_cast<std::uint32_t>(*bits);
    }
    const auto* names = std::get_if<std::string>(&it->second);
    if (names == nullptr) fail(objectText(o) + ": \"flag\" is neither text nor an integer");
    std::string unknown;
    std::optional<std::uint32_t> mask = ZoneMaskFromNames(*names, &unknown);
    if (!unknown.empty()) fail(objectText(o) + ": \"flag\" names an unknown zone \"" + unknown + "\"");
    if (!mask) fail(objectText(o) + ": \"flag\" is empty");
    return *mask;
  }

  // A cell belongs to a zone when its centre lies in the zone's rectangle.
  void applyZone(const TiledObject& o, std::uint32_t fallback = 0) {
    if (o.point || o.width <= 0 || o.height <= 0) fail(objectText(o) + " is not a rectangle with a size: a zone is an area");
    std::uint32_t mask = zoneMask(o, fallback);
    Vector2 topLeft = toWorld(o.x, o.y), bottomRight = toWorld(o.x + o.width, o.y + o.height);
    // The y flip makes the bottom edge the minimum, so the corners are recombined. This rectangle
    // is stored unclipped; only the cell loop below is limited to the grid.
    out_.zones_.push_back({o.name, o.type, mask, {topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}});
    // Cell x has its centre at x + 0.5, so ceil(edge - 0.5) is the first cell whose centre is on
    // or past the edge. A zone from 2.0 to 4.5 gives 2 and 4, hence cells 2 and 3: a centre on the
    // lower edge is inside, one on the upper edge is not.
    auto x0 = std::max<std::int64_t>(out_.min_.x, static_cast<std::int64_t>(std::ceil(topLeft.x - 0.5)));
    auto x1 = std::min<std::int64_t>(out_.min_.x + out_.width_, static_cast<std::int64_t>(std::ceil(bottomRight.x - 0.5)));
    auto y0 = std::max<std::int64_t>(out_.min_.y, static_cast<std::int64_t>(std::ceil(bottomRight.y - 0.5)));
    auto y1 = std::min<std::int64_t>(out_.min_.y + out_.height_, static_cast<std::int64_t>(std::ceil(topLeft.y - 0.5)));
    for (auto y = y0; y < y1; ++y) {
      for (auto x = x0; x < x1; ++x) {
        // Flags are combined, so a cell under overlapping zones carries the flags of all of them.
        out_.flags_[out_.index({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)})] |= mask;
      }
    }
  }

  void readObjects() {
    // Holds pointers into the point lists, so it may be filled only after place() has stopped
    // adding: a growing vector would move its elements.
    std::vector<const MapPoint*> all;
    for (const auto* list : {&out_.starts_, &out_.respawns_, &out_.monsters_, &out_.npcs_, &out_.chests_, &out_.others_}) {
      for (const MapPoint& p : *list) all.push_back(&p);
    }
    out_.objects_ = MapObjectReader(out_, source_).read(all, out_.others_);
  }

  MapPoint pointOf(const TiledObject& o) const {
    MapPoint p;
    p.id = o.id;
    p.type = o.type;
    p.name = o.name;
    p.properties = o.properties;
    // Takes the object's centre. A tile object is anchored at its bottom, so half the height is
    // subtracted: y = 64 with height 32 gives 48, where an ordinary object gives 80.
    double cx = o.x + o.width / 2, cy = o.gid != 0 ? o.y - o.height / 2 : o.y + o.height / 2;
    p.position = toWorld(cx, cy);
    p.cell = Cell::Of(p.position);
    p.size = {static_cast<float>(o.width / map_.tileWidth), static_cast<float>(o.height / map_.tileHeight)};
    return p;
  }

  // A Zone only paints flags and ends here, whereas the three marker types paint flags and are
  // then also stored as points in others_.
  void place(const TiledObject& o) {
    if (o.type == "Zone") return applyZone(o);
    // The zone markers: their own flags unless the object names others.
    if (o.type == "SafeZone") applyZone(o, ToMask(eZoneType::Village));
    if (o.type == "OpenPVPZone") applyZone(o, ToMask(eZoneType::Pvp));
    if (o.type == "PvpGuildZone") applyZone(o, ToMask(eZoneType::Pvp) | ToMask(eZoneType::FriendlyPvp));
    MapPoint p = pointOf(o);
    std::vector<MapPoint>* list = &out_.others_;
    if (o.type == "StartPoint") list = &out_.starts_;
    else if (o.type == "RespawnPoint") list = &out_.respawns_;
    else if (o.type == "MonsterSpawn") list = &out_.monsters_;
    else if (o.type == "NpcSpawn") list = &out_.npcs_;
    else if (o.type == "ChestSpawn") list = &out_.chests_;
    // Points with a list of their own must stand on a walkable cell; objects of other types may be
    // placed anywhere.
    if (list != &out_.others_ && !out_.isWalkable(p.cell)) {
      fail(o.type + " object " + std::to_string(o.id) + " ('" + o.name + "') stands on cell (" + std::to_string(p.cell.x) +
           ", " + std::to_string(p.cell.y) + "), which is not walkable");
    }
    list->push_back(std::move(p));
  }

  // Held by reference, so the map must outlive build(); the source name is copied.
  const TiledMap& map_;
  std::string source_;
  WorldMap out_;
};

WorldMap WorldMap::Build(const TiledMap& map, std::string_view source) { return Builder(map, source).build(); }

WorldMap WorldMap::LoadFile(const std::filesystem::path& path) { return Build(MapLoader::LoadFile(path), path.string()); }

bool WorldMap::contains(Cell c) const {
  // The differences are taken in 64 bits so that a far-off cell cannot overflow them.
  return c.x >= min_.x && c.y >= min_.y && static_cast<std::int64_t>(c.x) - min_.x < width_ &&
         static_cast<std::int64_t>(c.y) - min_.y < height_;
}

std::size_t WorldMap::walkableCount() const {
  // Counting ones is enough because mark() writes only 0 or 1.
  return static_cast<std::size_t>(std::count(walkable_.begin(), walkable_.end(), std::uint8_t{1}));
}

}  // namespace tessera
