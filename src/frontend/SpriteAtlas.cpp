/*
 * Packs separate sprite images into one atlas image and answers lookups of their frames by name.
 * Build sorts the sprites, gives each a place row by row, and only then, when the height is known,
 * makes the image and copies the pixels in. Aliases are further entries in the same frame map, so
 * find, frameImage and names treat them like packed sprites.
 */
#include "frontend/SpriteAtlas.hpp"

#include <algorithm>
#include <unordered_set>

namespace tessera {

SpriteAtlas SpriteAtlas::Build(std::vector<GeneratedSprite> sprites, int atlasWidth) {
  SpriteAtlas atlas;
  atlasWidth = std::clamp(atlasWidth, 16, PixelImage::kMaxSide);
  std::stable_sort(sprites.begin(), sprites.end(), [](const GeneratedSprite& a, const GeneratedSprite& b) {
    if (a.image.height() != b.image.height()) return a.image.height() > b.image.height();
    return a.name < b.name;
  });

  std::unordered_set<std::string> seen;
  // Holds pointers into `sprites`, so that vector must not change between here and the copying.
  std::vector<std::pair<const GeneratedSprite*, AtlasFrame>> placed;
  int x = kPadding, y = kPadding, rowHeight = 0;
  for (const GeneratedSprite& s : sprites) {
    const int w = s.image.width(), h = s.image.height();
    bool fits = !s.image.empty() && w + 2 * kPadding <= atlasWidth;
    // A sprite that does not fit never reaches the insert, so a later one of the same name may
    // still be placed. Of two that fit, the first in sorted order wins.
    if (!fits || !seen.insert(s.name).second) {
      atlas.rejected_.push_back(s.name);
      continue;
    }
    // At width 256, a 16 pixel sprite at x 240 needs 240 + 16 + 1 = 257 and starts a new row.
    if (x + w + kPadding > atlasWidth) {
      x = kPadding;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    if (y + h + kPadding > PixelImage::kMaxSide) {
      atlas.rejected_.push_back(s.name);
      continue;
    }
    placed.push_back({&s, {x, y, w, h, s.pivot}});
    x += w + kPadding;
    rowHeight = std::max(rowHeight, h);
  }

  int height = y + rowHeight + kPadding;
  atlas.image_ = PixelImage(atlasWidth, std::max(height, 1));
  for (const auto& [s, frame] : placed) {
    atlas.image_.copyFrom(s->image, frame.x, frame.y);
    atlas.frames_.emplace(s->name, frame);
  }
  return atlas;
}

SpriteAtlas SpriteAtlas::Generated() {
  SpriteAtlas atlas = Build(ArtGenerator::GenerateAll());
  // The base body's frames by the names the character preview compares against: frame 0
  // faces down, 8 up, 16 to the side.
  atlas.addAlias("CharacterBase_0", "Characters/Base_Down");
  atlas.addAlias("CharacterBase_8", "Characters/Base_Up");
  atlas.addAlias("CharacterBase_16", "Characters/Base_Left");
  return atlas;
}

std::optional<AtlasFrame> SpriteAtlas::find(std::string_view name) const {
  auto it = frames_.find(std::string(name));
  if (it == frames_.end()) return std::nullopt;
  return it->second;
}

PixelImage SpriteAtlas::frameImage(std::string_view name) const {
  auto frame = find(name);
  if (!frame) return {};
  return image_.crop(frame->x, frame->y, frame->width, frame->height);
}

std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> out;
  out.reserve(frames_.size());
  for (const auto& entry : frames_) out.push_back(entry.first);
  // The map has no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

bool SpriteAtlas::addAlias(std::string alias, std::string_view target) {
  auto frame = find(target);
  if (!frame || frames_.count(alias) != 0) return false;
  frames_.emplace(std::move(alias), *frame);
  return true;
}

}  // namespace tessera
