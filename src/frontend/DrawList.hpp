#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"
#include "frontend/MaterialShader.hpp"

namespace tessera {

class TileMap;

// One sprite to draw: position is the world point under the sprite's pivot; z is the depth.
struct SpriteDraw {
  std::string sprite;
  Vector3 position{};
  std::int32_t sortingOrder = 0;
  std::int32_t sortingLayer = 0;  // index in the layer list; layers draw in index order
  bool flipX = false;
  bool flipY = false;
  Color color = Color::white();
  MaterialParams material{};
  Vector2 scale{1.0f, 1.0f};  // negative components flip as well
  float rotationDegrees = 0.0f;  // counter-clockwise, about the pivot
  // Members of one sorting group (same non-zero id) sort as one unit by the group's layer,
  // order and depth, and among themselves by their own.
  std::uint64_t groupId = 0;
  std::int32_t groupLayer = 0;
  std::int32_t groupOrder = 0;
  float groupDepth = 0.0f;
};

// One tile layer. The map belongs to the scene and lives through the frame it is drawn in.
struct TileLayerDraw {
  const TileMap* map = nullptr;
  std::int32_t sortingOrder = 0;
  float depth = 0.0f;
  Color color = Color::white();
};

// Text anchored at its bottom centre (name labels, damage numbers), in screen pixels high.
struct TextDraw {
  std::string text;
  Vector2 position{};
  Color color = Color::white();
  int pixelSize = 12;
};

// A bar centred on `position`, `fill` of it coloured (health bars). Sizes are world units.
struct BarDraw {
  Vector2 position{};
  float width = 0.875f;
  float height = 0.125f;
  float fill = 1.0f;
  Color fillColor = Color::FromBytes(214, 48, 48);
  Color backColor = Color::FromBytes(24, 20, 37, 200);
};

// What the world shows this frame, gathered from the scene (or built by hand) and handed to
// the WorldRenderer. Texts and bars draw over every sprite, in the order they were added.
class DrawList {
 public:
  enum class Kind : std::uint8_t { TileLayer, Sprite };
  struct Item {
    Kind kind;
    std::size_t index;
    bool operator==(const Item&) const = default;
  };

  std::vector<TileLayerDraw> tileLayers;
  std::vector<SpriteDraw> sprites;
  std::vector<TextDraw> texts;
  std::vector<BarDraw> bars;

  void clear();
  bool empty() const { return tileLayers.empty() && sprites.empty() && texts.empty() && bars.empty(); }

  // Tile layers and sprites in drawing order: lower sorting layer first, then lower sorting
  // order; within one order the deeper one (greater z) first; ties keep the order in which
  // they were added. Tile layers sit in layer 0.
  std::vector<Item> Ordered() const;
};

}  // namespace tessera
