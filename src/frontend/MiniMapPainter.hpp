#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/Color32.hpp"
#include "engine/Vector2.hpp"
#include "frontend/PixelImage.hpp"

struct ImDrawList;
struct SDL_Texture;

namespace tessera {

class Game;
class Scene;
class SpriteAtlas;
class WorldRenderer;

// Draws the minimap into the HUD's frame: the land around a world point at a fixed zoom, one
// texel per cell in the colour its tiles show from afar, and a dot for each character near it
// (the player white, other players green, monsters red, NPCs gold).
class MiniMapPainter {
 public:
  static constexpr float kCellsAcross = 34.0f;

  // The land of a scene's tile maps, one pixel per cell (row 0 the northmost), each cell in the
  // colour of its topmost tile; clear where no tile lies. `corner` is the world point of the
  // picture's lower-left corner.
  struct Picture {
    PixelImage image;
    Vector2 corner;
  };
  Picture Draw(const Scene& scene, const SpriteAtlas& atlas);

  // The colour a tile shows from afar: the mean of its sprite's opaque pixels.
  static Color32 MeanColour(const PixelImage& sprite);

  // Paints the frame's box (ImGui points) centred on `centre`.
  void Paint(Game& game, WorldRenderer& renderer, ImDrawList& draw, Vector2 boxMin, Vector2 boxMax, Vector2 centre);

 private:
  Color32 TileColour(const std::string& sprite, const SpriteAtlas& atlas);

  std::unordered_map<std::string, Color32> colours_;
  SDL_Texture* texture_ = nullptr;  // the renderer's; lives as long as it
  Vector2 corner_;
  int width_ = 0, height_ = 0;
  std::size_t tiles_ = 0;
};

}  // namespace tessera
