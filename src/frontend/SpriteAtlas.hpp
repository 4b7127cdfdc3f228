#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Vector2.hpp"
#include "frontend/ArtGenerator.hpp"
#include "frontend/PixelImage.hpp"

namespace tessera {

// Where one sprite sits in the atlas image, in pixels from the top left.
struct AtlasFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Vector2 pivot{0.5f, 0.5f};
};

// All sprites packed into one image, looked up by the names the content uses. One texture for
// the whole world keeps the renderer's state changes few.
class SpriteAtlas {
 public:
  static constexpr int kPadding = 1;  // a clear pixel between frames: no bleeding when scaled

  // Packs the sprites in rows, tallest first (ties by name, so the layout is deterministic).
  // Sprites that are empty, too large for the atlas or named twice are left out and listed in
  // `rejected()`.
  static SpriteAtlas Build(std::vector<GeneratedSprite> sprites, int atlasWidth = 256);
  // The game's generated art.
  static SpriteAtlas Generated();

  const PixelImage& image() const { return image_; }
  std::optional<AtlasFrame> find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name).has_value(); }
  PixelImage frameImage(std::string_view name) const;
  std::vector<std::string> names() const;
  std::size_t size() const { return frames_.size(); }
  const std::vector<std::string>& rejected() const { return rejected_; }

  // Extra names for existing frames, so content may refer to a sprite by another name.
  // False when the target is unknown or the alias already names a frame.
  bool addAlias(std::string alias, std::string_view target);

 private:
  PixelImage image_;
  std::unordered_map<std::string, AtlasFrame> frames_;
  std::vector<std::string> rejected_;
};

}  // namespace tessera
