/*
 * Turns the text of a Tiled JSON map into a TiledMap. LoadFile() brings in the bytes, Parse()
 * builds the JSON tree, and readMap() walks it from the map's own fields to tilesets and layers.
 * Helpers such as integer() and text() check type and range, so the readers work with values that
 * have already passed. One loader serves one parse: its counts of layers, objects and cells run
 * through the whole walk, nested groups included, and context_ names the current layer for fail().
 * The first fault throws, so a caller gets a complete map or none.
 */
#include "server/MapLoader.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace tessera {

using nlohmann::json;

namespace {

constexpr std::int64_t kMaxCoordinate = 1 << 20;
constexpr std::int64_t kMaxTotalCells = 1 << 24;

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 with optional padding; false on any other character.
bool DecodeBase64(std::string_view in, std::vector<std::uint8_t>& out) {
  while (!in.empty() && (in.back() == '=' || in.back() == '\n' || in.back() == ' ')) in.remove_suffix(1);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '\n' || c == '\r' || c == ' ') continue;
    int v = Base64Value(c);
    if (v < 0) return false;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // Six bits come in per character and eight go out. For "AQAAAA==", 'A' and 'Q' give 12 bits
    // with the value 16; shifting out the 4 spare bits writes byte 1, and the remaining characters
    // write three zero bytes.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  // Leftover bits that fill no byte are dropped, so a text cut short still returns true;
  // readData() catches it by comparing the byte count.
  return true;
}

}  // namespace

TiledMap MapLoader::LoadFile(const std::filesystem::path& path) {
  std::string name = path.string();
  std::error_code ec;
  // The size is checked before the buffer is allocated, so a huge file is refused unread. The
  // error_code overload lets a missing file end in MapLoadError, not a filesystem exception.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) throw MapLoadError(name + ": cannot read the file: " + ec.message());
  if (size > kMaxFileBytes) throw MapLoadError(name + ": the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) throw MapLoadError(name + ": cannot read the file");
  return Parse(text, name);
}

TiledMap MapLoader::Parse(std::string_view text, std::string_view source) {
  MapLoader loader{std::string(source)};
  if (text.size() > kMaxFileBytes) loader.fail("the map is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  // With exceptions turned off, the parser reports bad syntax as a discarded value, which has to
  // be tested before root is used. An empty text ends here as well.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) loader.fail("not valid JSON");
  if (!root.is_object()) loader.fail("the map is not a JSON object");
  return loader.readMap(root);
}

void MapLoader::fail(const std::string& what) const {
  throw MapLoadError(source_ + ": " + (context_.empty() ? "" : context_ + ": ") + what);
}

// Accepts a whole number in either JSON form: 64 and 64.0 both give 64, while 64.5 fails. Both
// limits are inclusive, and a missing key is an error, unlike in integerOr().
std::int64_t MapLoader::integer(const json& owner, std::string_view key, std::int64_t min, std::int64_t max) {
  auto it = owner.find(key);
  if (it == owner.end()) fail("missing \"" + std::string(key) + "\"");
  std::int64_t v = 0;
  if (it->is_number_integer()) {
    // The parser keeps non-negative integers as unsigned. One above INT64_MAX would turn negative
    // in the conversion below and could then pass a range that admits negatives.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      fail("\"" + std::string(key) + "\" is out of range");
    }
    v = it->get<std::int64_t>();
  } else if (it->is_number_float() && std::isfinite(it->get<double>()) && std::floor(it->get<double>()) == it->get<double>() &&
             std::fabs(it->get<double>()) < 9e15) {
    v = static_cast<std::int64_t>(it->get<double>());
  } else {
    fail("\"" + std::string(key) + "\" is not an integer");
  }
  if (v < min || v > max) {
    fail("\"" + std::string(key) + "\" is " + std::to_string(v) + ", outside " + std::to_string(min) + ".." +
         std::to_string(max));
  }
  return v;
}

std::int64_t MapLoader::integerOr(const json& owner, std::string_view key, std::int64_t min, std::int64_t max,
                                  std::int64_t fallback) {
  return owner.contains(key) ? integer(owner, key, min, max) : fallback;
}

double MapLoader::number(const json& owner, std::string_view key, double fallback) {
  auto it = owner.find(key);
  if (it == owner.end()) return fallback;
  if (!it->is_number()) fail("\"" + std::string(key) + "\" is not a number");
  double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e9) fail("\"" + std::string(key) + "\" is out of range");
  return v;
}

// Missing, null and "" all come back as an empty string, so a caller that needs a value must test
// for it. Layer data may exceed the cap, so readData() takes that string directly.
std::string MapLoader::text(const json& owner, std::string_view key) {
  auto it = owner.find(key);
  if (it == owner.end() || it->is_null()) return {};
  if (!it->is_string()) fail("\"" + std::string(key) + "\" is not a string");
  const auto& s = it->get_ref<const std::string&>();
  if (s.size() > kMaxStringBytes) fail("\"" + std::string(key) + "\" is longer than " + std::to_string(kMaxStringBytes) + " bytes");
  return s;
}

// Returns a reference into owner, or to one shared empty array when the key is missing, so callers
// can loop without a special case. The JSON tree must outlive the result.
const json& MapLoader::array(const json& owner, std::string_view key, std::size_t maxSize) {
  static const json kEmpty = json::array();
  auto it = owner.find(key);
  if (it == owner.end()) return kEmpty;
  if (!it->is_array()) fail("\"" + std::string(key) + "\" is not an array");
  if (it->size() > maxSize) fail("\"" + std::string(key) + "\" has more than " + std::to_string(maxSize) + " entries");
  return *it;
}

// The cap on one layer does not bound their sum. 1 << 24 cells equal four layers of the largest
// size, 1 << 22. Callers count before they allocate the layer's dense array.
void MapLoader::countCells(std::int64_t cells) {
  cellCount_ += cells;
  if (cellCount_ > kMaxTotalCells) fail("the tile layers hold more than " + std::to_string(kMaxTotalCells) + " cells");
}

TiledMap MapLoader::readMap(const json& root) {
  TiledMap map;
  std::string orientation = text(root, "orientation");
  if (!orientation.empty() && orientation != "orthogonal") fail("orientation \"" + orientation + "\" is not orthogonal");
  auto infinite = root.find("infinite");
  map.infinite = infinite != root.end() && infinite->is_boolean() && infinite->get<bool>();
  map.width = static_cast<std::int32_t>(integer(root, "width", map.infinite ? 0 : 1, kMaxSide));
  map.height = static_cast<std::int32_t>(integer(root, "height", map.infinite ? 0 : 1, kMaxSide));
  if (static_cast<std::int64_t>(map.width) * map.height > kMaxCells) fail("the map has more than " + std::to_string(kMaxCells) + " cells");
  map.tileWidth = static_cast<std::int32_t>(integer(root, "tilewidth", 1, kMaxTileSize));
  map.tileHeight = static_cast<std::int32_t>(integer(root, "tileheight", 1, kMaxTileSize));
  map.properties = readProperties(root);
  readTilesets(array(root, "tilesets", kMaxLayers), map);
  readLayers(array(root, "layers", kMaxLayers), map, 0);
  return map;
}

// Flattens groups: their children go into the same lists of the map as top-level layers, in file
// order, and the group itself leaves no entry. The depth limit bounds the recursion.
void MapLoader::readLayers(const json& layers, TiledMap& map, int depth) {
  if (depth > kMaxGroupDepth) fail("layer groups nest deeper than " + std::to_string(kMaxGroupDepth));
  for (const json& layer : layers) {
    if (!layer.is_object()) fail("a layer is not an object");
    if (++layerCount_ > kMaxLayers) fail("more than " + std::to_string(kMaxLayers) + " layers");
    std::string type = text(layer, "type");
    // Set before the content is read, so faults in it carry the layer's name, and cleared
    // afterwards, so later faults are not blamed on a finished layer.
    context_ = "layer '" + text(layer, "name") + "'";
    if (type == "tilelayer") {
      readTileLayer(layer, map);
    } else if (type == "objectgroup") {
      readObjectLayer(layer, map);
    } else if (type == "group") {
      readLayers(array(layer, "layers", kMaxLayers), map, depth + 1);
    } else if (type != "imagelayer") {
      fail("unknown layer type \"" + type + "\"");
    }
    context_.clear();
  }
}

// Reads exactly `expected` tile ids and strips their flip flags. Callers must limit `expected`
// first, because memory is reserved for it before the data is looked at.
std::vector<std::uint32_t> MapLoader::readData(const json& owner, std::int64_t expected) {
  auto it = owner.find("data");
  if (it == owner.end()) fail("missing \"data\"");
  std::vector<std::uint32_t> gids;
  gids.reserve(static_cast<std::size_t>(expected));
  if (it->is_array()) {
    if (static_cast<std::int64_t>(it->size()) != expected) {
      fail("\"data\" has " + std::to_string(it->size()) + " entries, expected " + std::to_string(expected));
    }
    for (const json& v : *it) {
      // The parser stores negative numbers as signed, so they fail here, and so does 5.0: unlike
      // integer(), this accepts no whole float.
      if (!v.is_number_unsigned() || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        fail("a tile id is not a 32-bit unsigned integer");
      }
      gids.push_back(static_cast<std::uint32_t>(v.get<std::uint64_t>()) & ~kFlipFlags);
    }
    return gids;
  }
  if (!it->is_string()) fail("\"data\" is neither an array nor a string");
  std::string encoding = text(owner, "encoding");
  std::string compression = text(owner, "compression");
  if (encoding != "base64") fail("\"data\" is a string but the encoding is not base64");
  if (!compression.empty()) fail("compressed layer data (\"" + compression + "\") is not supported; save as CSV or uncompressed base64");
  std::vector<std::uint8_t> bytes;
  const auto& encoded = it->get_ref<const std::string&>();
  // An id is 4 bytes, or about 5.3 characters, so 6 per id plus 16 leaves room for padding and
  // line breaks, and an oversized string is refused before decoding. For 3 ids, 16 characters are
  // needed and 34 allowed.
  if (encoded.size() > static_cast<std::size_t>(expected) * 6 + 16 || !DecodeBase64(encoded, bytes)) fail("\"data\" is not valid base64");
  if (static_cast<std::int64_t>(bytes.size()) != expected * 4) fail("\"data\" holds " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected * 4));
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Ids are stored low byte first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The top byte is cast
    // before the shift because 128 or more shifted by 24 does not fit an int.
    std::uint32_t v = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
    gids.push_back(v & ~kFlipFlags);
  }
  return gids;
}

void MapLoader::readTileLayer(const json& layer, TiledMap& map) {
  TiledTileLayer out;
  out.name = text(layer, "name");
  out.properties = readProperties(layer);
  if (layer.contains("chunks")) {
    readChunks(array(layer, "chunks", kMaxChunks), out);
  } else {
    out.width = static_cast<std::int32_t>(integer(layer, "width", 1, kMaxSide));
    out.height = static_cast<std::int32_t>(integer(layer, "height", 1, kMaxSide));
    out.originX = static_cast<std::int32_t>(integerOr(layer, "startx", -kMaxCoordinate, kMaxCoordinate, 0));
    out.originY = static_cast<std::int32_t>(integerOr(layer, "starty", -kMaxCoordinate, kMaxCoordinate, 0));
    std::int64_t cells = static_cast<std::int64_t>(out.width) * out.height;
    if (cells > kMaxCells) fail("the layer has more than " + std::to_string(kMaxCells) + " cells");
    countCells(cells);
    out.gids = readData(layer, cells);
  }
  map.tileLayers.push_back(std::move(out));
}

void MapLoader::readChunks(const json& chunks, TiledTileLayer& out) {
  struct Chunk {
    std::int64_t x, y, w, h;
    std::vector<std::uint32_t> gids;
  };
  std::vector<Chunk> read;
  std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const json& c : chunks) {
    if (!c.is_object()) fail("a chunk is not an object");
    Chunk chunk;
    chunk.x = integer(c, "x", -kMaxCoordinate, kMaxCoordinate);
    chunk.y = integer(c, "y", -kMaxCoordinate, kMaxCoordinate);
    chunk.w = integer(c, "width", 1, 1024);
    chunk.h = integer(c, "height", 1, 1024);
    if (chunk.w * chunk.h > kMaxCells) fail("a chunk is too large");
    chunk.gids = readData(c, chunk.w * chunk.h);
    // The first chunk has to set the box, as starting from the zeros above would stretch it to the
    // origin: a lone chunk at x 100 would give a layer beginning at 0. maxX and maxY lie one past
    // the last cell.
    if (read.empty()) {
      minX = chunk.x, minY = chunk.y, maxX = chunk.x + chunk.w, maxY = chunk.y + chunk.h;
    } else {
      minX = std::min(minX, chunk.x), minY = std::min(minY, chunk.y);
      maxX = std::max(maxX, chunk.x + chunk.w), maxY = std::max(maxY, chunk.y + chunk.h);
    }
    if ((maxX - minX) > kMaxSide || (maxY - minY) > kMaxSide || (maxX - minX) * (maxY - minY) > kMaxCells) {
      fail("the chunks span more than " + std::to_string(kMaxCells) + " cells");
    }
    read.push_back(std::move(chunk));
  }
  if (read.empty()) return;
  // The dense layer is the bounding box, however few chunks it has: count that, so a handful of
  // tiny chunks far apart cannot make every layer huge.
  countCells((maxX - minX) * (maxY - minY));
  out.originX = static_cast<std::int32_t>(minX);
  out.originY = static_cast<std::int32_t>(minY);
  out.width = static_cast<std::int32_t>(maxX - minX);
  out.height = static_cast<std::int32_t>(maxY - minY);
  // Cells that no chunk covers stay 0. Where chunks overlap, the later one wins, zeros included.
  out.gids.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  for (const Chunk& c : read) {
    for (std::int64_t row = 0; row < c.h; ++row) {
      auto src = c.gids.begin() + row * c.w;
      // Two 16 x 16 chunks at x -16 and x 0, both at y 0, give minX -16 and a width of 32. Row 2
      // of the second then starts at (0 - 0 + 2) * 32 + (0 + 16) = 80.
      auto dst = out.gids.begin() + ((c.y - minY + row) * out.width + (c.x - minX));
      std::copy(src, src + c.w, dst);
    }
  }
}

void MapLoader::readObjectLayer(const json& layer, TiledMap& map) {
  TiledObjectLayer out;
  out.name = text(layer, "name");
  out.properties = readProperties(layer);
  for (const json& object : array(layer, "objects", kMaxObjects)) {
    // Counts over all object layers, while array() above limits just this one.
    if (++objectCount_ > kMaxObjects) fail("more than " + std::to_string(kMaxObjects) + " objects");
    out.objects.push_back(readObject(object));
  }
  map.objectLayers.push_back(std::move(out));
}

TiledObject MapLoader::readObject(const json& object) {
  if (!object.is_object()) fail("an object is not a JSON object");
  TiledObject o;
  o.id = integerOr(object, "id", 0, std::numeric_limits<std::int32_t>::max(), 0);
  o.name = text(object, "name");
  o.type = text(object, "type");
  if (o.type.empty()) o.type = text(object, "class");
  o.x = number(object, "x", 0);
  o.y = number(object, "y", 0);
  o.width = number(object, "width", 0);
  o.height = number(object, "height", 0);
  if (o.width < 0 || o.height < 0) fail("object " + std::to_string(o.id) + " has a negative size");
  auto point = object.find("point");
  o.point = point != object.end() && point->is_boolean() && point->get<bool>();
  o.gid = static_cast<std::uint32_t>(integerOr(object, "gid", 0, std::numeric_limits<std::uint32_t>::max(), 0)) & ~kFlipFlags;
  o.properties = readProperties(object);
  return o;
}

void MapLoader::readTilesets(const json& tilesets, TiledMap& map) {
  for (const json& t : tilesets) {
    if (!t.is_object()) fail("a tileset is not an object");
    TiledTileset out;
    // The upper limit keeps tileset ids clear of the flip bits, which are also removed from the
    // ids in layers and objects.
    out.firstGid = static_cast<std::uint32_t>(integer(t, "firstgid", 1, ~kFlipFlags));
    out.name = text(t, "name");
    out.source = text(t, "source");
    out.tileCount = integerOr(t, "tilecount", 0, ~kFlipFlags, 0);
    map.tilesets.push_back(std::move(out));
  }
  std::sort(map.tilesets.begin(), map.tilesets.end(),
            [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
}

// A property's declared type must agree with its JSON value, and the two together decide what is
// stored. Of two properties with the same name, the later replaces the earlier.
TiledProperties MapLoader::readProperties(const json& owner) {
  TiledProperties out;
  for (const json& p : array(owner, "properties", kMaxProperties)) {
    if (!p.is_object()) fail("a property is not an object");
    std::string name = text(p, "name");
    std::string type = text(p, "type");
    auto value = p.find("value");
    if (value == p.end()) fail("property '" + name + "' has no value");
    if (type == "bool" && value->is_boolean()) {
      out[name] = value->get<bool>();
    } else if ((type == "int" || type == "object") && value->is_number_integer()) {
      // Object references are stored as plain integers, the form MapObjectReader::reference()
      // looks up. A float such as 5.0 is refused.
      out[name] = value->get<std::int64_t>();
    } else if (type == "float" && value->is_number()) {
      out[name] = number(p, "value", 0);
    } else if ((type.empty() || type == "string" || type == "color" || type == "file") && value->is_string()) {
      out[name] = text(p, "value");
    } else if (type != "class") {  // nested class values carry no game data yet
      fail("property '" + name + "' of type \"" + type + "\" has a value of another type");
    }
  }
  return out;
}

}  // namespace tessera
