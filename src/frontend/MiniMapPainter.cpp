/*
 * Draws a mini map in a screen box: a land picture with one pixel per tile cell, and dots for
 * living entities on top. Paint keeps the uploaded picture between calls and has Draw rebuild it
 * when the scene's tile total changes or no texture is held. Draw takes each tile's colour from
 * TileColour, which remembers the mean colour per sprite name. World y grows upward while picture
 * and screen rows grow downward, so y is flipped both when drawing and when painting.
 */
#include "frontend/MiniMapPainter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/TileMap.hpp"
#include "frontend/ArtGenerator.hpp"
#include "frontend/SpriteAtlas.hpp"
#include "frontend/WorldRenderer.hpp"
#include "player/Player.hpp"
#include "world/Entity.hpp"
#include "world/Monster.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

constexpr const char* kPictureKey = "MiniMap/Land";

// The sum over the maps is what Paint compares to decide whether the land picture must be redrawn.
std::size_t TileTotal(const std::vector<TileMap*>& maps) {
  std::size_t n = 0;
  for (const TileMap* m : maps) n += m->tileCount();
  return n;
}

}  // namespace

Color32 MiniMapPainter::MeanColour(const PixelImage& sprite) {
  std::uint64_t r = 0, g = 0, b = 0, n = 0;
  for (const Color32& c : sprite.pixels()) {
    // Mostly transparent pixels stay out of the mean, so a sprite's empty surround does not affect
    // its colour. If no pixel counts, the result has alpha 0, which Draw takes as nothing to
    // paint.
    if (c.a < 128) continue;
    r += c.r;
    g += c.g;
    b += c.b;
    ++n;
  }
  if (n == 0) return {0, 0, 0, 0};
  return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n), 255};
}

// Looks in the cache first, then the atlas, then the generator. A sprite with no image anywhere is
// cached too, as transparent, so the search is not repeated for each of its tiles.
Color32 MiniMapPainter::TileColour(const std::string& sprite, const SpriteAtlas& atlas) {
  if (auto it = colours_.find(sprite); it != colours_.end()) return it->second;
  PixelImage image = atlas.frameImage(sprite);
  if (image.empty()) {
    if (auto generated = ArtGenerator::Generate(sprite)) image = generated->image;
  }
  const Color32 c = MeanColour(image);
  colours_.emplace(sprite, c);
  return c;
}

MiniMapPainter::Picture MiniMapPainter::Draw(const Scene& scene, const SpriteAtlas& atlas) {
  std::vector<TileMap*> maps = scene.FindObjectsOfType<TileMap>();
  // Later maps overwrite earlier ones in the picture, so higher sorting orders must come last. The
  // stable sort keeps maps of equal order in the order they were found.
  std::stable_sort(maps.begin(), maps.end(), [](const TileMap* a, const TileMap* b) { return a->sortingOrder < b->sortingOrder; });
  bool any = false;
  Cell lo{0, 0}, hi{0, 0};
  for (const TileMap* m : maps) {
    const TileMap::CellBounds b = m->cellBounds();
    if (b.empty()) continue;
    // The first non-empty map sets the bounds outright; merging with the initial {0, 0} would
    // stretch the picture to the origin.
    lo = any ? Cell{std::min(lo.x, b.min.x), std::min(lo.y, b.min.y)} : b.min;
    hi = any ? Cell{std::max(hi.x, b.max.x), std::max(hi.y, b.max.y)} : b.max;
    any = true;
  }
  Picture out;
  const int w = hi.x - lo.x, h = hi.y - lo.y;
  // Without tiles, or with a side over the image limit, the picture stays empty and Paint draws
  // the dots without land.
  if (!any || w > PixelImage::kMaxSide || h > PixelImage::kMaxSide) return out;
  out.image = PixelImage(w, h);
  for (const TileMap* m : maps) {
    m->ForEachTile([&](Cell cell, const Tile& tile) {
      const Color32 c = TileColour(tile.sprite, atlas);
      // A transparent tile leaves whatever a lower map painted in this cell.
      if (c.a == 0) return;
      // Obstacles are drawn a little darker, so paths read between them.
      const bool obstacle = m->layerName == "obstacles";
      const Color32 shown = obstacle ? Color32{static_cast<std::uint8_t>(c.r * 3 / 4), static_cast<std::uint8_t>(c.g * 3 / 4),
                                               static_cast<std::uint8_t>(c.b * 3 / 4), 255}
                                     : c;
      // The upper bound is exclusive, hence the -1: with hi.y = 5, cell row 4 lands on picture row
      // 0.
      out.image.set(cell.x - lo.x, hi.y - 1 - cell.y, shown);
    });
  }
  // Half a unit back from the centre of the lowest cell gives the picture's lower left corner in
  // world units, taking a cell as one unit wide.
  const Vector2 centre = maps.front()->CellCenterWorld(lo);
  out.corner = {centre.x - 0.5f, centre.y - 0.5f};
  return out;
}

void MiniMapPainter::Paint(Game& game, WorldRenderer& renderer, ImDrawList& draw, Vector2 boxMin, Vector2 boxMax,
                           Vector2 centre) {
  const float side = std::min(boxMax.x - boxMin.x, boxMax.y - boxMin.y);
  // Written as a negated comparison so that a NaN side is rejected too.
  if (!(side > 4.0f) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  std::vector<TileMap*> maps = game.scene().FindObjectsOfType<TileMap>();
  if (const std::size_t total = TileTotal(maps); total != tiles_ || texture_ == nullptr) {
    Picture picture = Draw(game.scene(), renderer.atlas());
    tiles_ = total;
    texture_ = picture.image.empty() ? nullptr : renderer.UploadPicture(kPictureKey, picture.image);
    corner_ = picture.corner;
    width_ = picture.image.width();
    height_ = picture.image.height();
  }
  const float inset = std::max(2.0f, side * 0.02f);
  const Vector2 lo{boxMin.x + inset, boxMin.y + inset}, hi{boxMax.x - inset, boxMax.y - inset};
  // Screen pixels per world unit, set by the width alone. The height uses the same scale, so a box
  // that is not square shows more or fewer rows rather than stretched ones.
  const float perCell = (hi.x - lo.x) / kCellsAcross;
  const float halfW = (hi.x - lo.x) * 0.5f / perCell, halfH = (hi.y - lo.y) * 0.5f / perCell;
  // World box shown, clipped to the picture; the screen box follows the clip.
  auto toScreen = [&](Vector2 world) {
    return ImVec2{lo.x + (world.x - (centre.x - halfW)) * perCell, lo.y + ((centre.y + halfH) - world.y) * perCell};
  };
  draw.PushClipRect({lo.x, lo.y}, {hi.x, hi.y}, true);
  if (texture_ != nullptr) {
    // Only the overlap of view and picture is drawn, so texture coordinates stay within 0..1 when
    // the view reaches past the land's edge.
    const float x0 = std::max(centre.x - halfW, corner_.x), x1 = std::min(centre.x + halfW, corner_.x + width_);
    const float y0 = std::max(centre.y - halfH, corner_.y), y1 = std::min(centre.y + halfH, corner_.y + height_);
    if (x1 > x0 && y1 > y0) {
      // The top world edge y1 maps to the smaller v: with corner y 0, height 10 and y1 = 8, v is
      // 0.2.
      const ImVec2 uv0{(x0 - corner_.x) / width_, (corner_.y + height_ - y1) / height_};
      const ImVec2 uv1{(x1 - corner_.x) / width_, (corner_.y + height_ - y0) / height_};
      draw.AddImage(reinterpret_cast<ImTextureID>(texture_), toScreen({x0, y1}), toScreen({x1, y0}), uv0, uv1);
    }
  }
  const float dot = std::max(2.5f, perCell * 0.6f);
  Player* me = Player::localPlayer();
  for (Entity* e : game.scene().FindObjectsOfType<Entity>()) {
    if (e == me || !e->gameObject().activeInHierarchy() || e->health() <= 0) continue;
    ImU32 colour = 0;
    if (dynamic_cast<Monster*>(e) != nullptr) colour = IM_COL32(226, 58, 48, 255);
    else if (dynamic_cast<Npc*>(e) != nullptr) colour = IM_COL32(250, 204, 72, 255);
    else if (dynamic_cast<Player*>(e) != nullptr) colour = IM_COL32(90, 220, 110, 255);
    // Entities of none of these three kinds keep colour 0 and get no dot.
    if (colour == 0) continue;
    const ImVec2 at = toScreen(e->position2D());
    draw.AddCircleFilled(at, dot, IM_COL32(0, 0, 0, 200));
    draw.AddCircleFilled(at, dot * 0.7f, colour);
  }
  // Drawn after the loop so that the local player's larger white dot lies above all others.
  if (me != nullptr) {
    const ImVec2 at = toScreen(me->position2D());
    draw.AddCircleFilled(at, dot * 1.6f, IM_COL32(0, 0, 0, 220));
    draw.AddCircleFilled(at, dot * 1.2f, IM_COL32(255, 255, 255, 255));
  }
  draw.PopClipRect();
}

}  // namespace tessera
