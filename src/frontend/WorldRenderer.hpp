#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Color.hpp"
#include "frontend/Camera2D.hpp"
#include "frontend/DrawList.hpp"
#include "frontend/SpriteAtlas.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace tessera {

class Log;
class TextRenderer;

// A sprite's place on screen, in renderer pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool flipX = false;
  bool flipY = false;
  // The pivot inside the rectangle, the point rotations turn about.
  float pivotX = 0.0f;
  float pivotY = 0.0f;
  bool operator==(const ScreenRect&) const = default;
};

// Draws one frame's DrawList through a Camera2D: tile layers and sprites in sorting order, then
// health bars and texts over them. It only reads what it is given.
class WorldRenderer {
 public:
  struct Stats {
    int tiles = 0;
    int sprites = 0;
    int culled = 0;
    int missing = 0;
    int texts = 0;
    int bars = 0;
  };
  static constexpr std::size_t kVariantLimit = 1024;
  static constexpr std::size_t kLazyLimit = 4096;  // distinct names drawn on demand

  WorldRenderer(SDL_Renderer* renderer, SpriteAtlas atlas, Log& log, const std::filesystem::path& fontPath);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  bool ready() const { return atlasTexture_ != nullptr; }
  const SpriteAtlas& atlas() const { return atlas_; }
  void setClearColor(Color c) { clearColor_ = c; }

  void Clear();
  void Draw(const DrawList& list, const Camera2D& camera);
  const Stats& lastStats() const { return stats_; }
  std::size_t variantCount() const { return variants_.size(); }

  // A texture holding the named sprite with the material applied, and the sprite's corners in
  // it as fractions (u0, v0, u1, v1); null for unknown names. Interface images draw this way.
  struct TextureRegion {
    SDL_Texture* texture = nullptr;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  };
  TextureRegion SpriteTexture(std::string_view name, const MaterialParams& material);
  // A picture made while the game runs (the minimap's land), kept under `key` until the same
  // key is uploaded again, scaled without smoothing; null when it cannot be uploaded. It lives
  // as long as this renderer.
  SDL_Texture* UploadPicture(const std::string& key, const PixelImage& image);

  // Where a sprite lands on screen; nothing for positions that are not finite.
  static std::optional<ScreenRect> PlaceSprite(const AtlasFrame& frame, const SpriteDraw& sprite,
                                               const Camera2D& camera);

 private:
  struct Variant {
    SDL_Texture* texture = nullptr;
    std::int64_t lastUsed = 0;
  };
  // A sprite the atlas lacks, drawn on first use by the art generator (content icons and
  // outfit pieces named by path); a null texture remembers that nothing could be drawn.
  struct LazySprite {
    PixelImage image;
    AtlasFrame frame;
    SDL_Texture* texture = nullptr;
  };
  // Where a sprite's pixels are: the texture, its rectangle in it, and the CPU copy for
  // material variants.
  struct Source {
    SDL_Texture* texture = nullptr;
    AtlasFrame frame;
    const PixelImage* image = nullptr;
  };
  std::optional<Source> source(const std::string& name);
  void drawTileLayer(const TileLayerDraw& layer, const Camera2D& camera);
  void drawSprite(const SpriteDraw& sprite, const Camera2D& camera);
  void drawBar(const BarDraw& bar, const Camera2D& camera);
  void drawMissing(const SpriteDraw& sprite, const Camera2D& camera);
  // The texture holding the sprite with the material applied; `wholeTexture` tells whether the
  // sprite is all of it or the source's rectangle.
  SDL_Texture* textureFor(const std::string& name, const Source& src, const MaterialParams& material,
                          bool* wholeTexture);
  void pruneVariants();

  SDL_Renderer* renderer_;
  SpriteAtlas atlas_;
  Log& log_;
  SDL_Texture* atlasTexture_ = nullptr;
  std::unique_ptr<TextRenderer> text_;
  std::unordered_map<std::string, Variant> variants_;
  std::unordered_set<std::string> reportedMissing_;
  std::unordered_map<std::string, LazySprite> lazy_;
  std::unordered_map<std::string, SDL_Texture*> pictures_;
  Color clearColor_ = Color::FromBytes(24, 20, 37);
  Stats stats_;
  std::int64_t frame_ = 0;
};

}  // namespace tessera
