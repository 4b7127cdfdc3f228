/*
 * Turns a frame's draw list into SDL calls, and keeps the textures those calls need. Each sprite
 * or tile name is resolved through one lookup, which tries the atlas first and then a cache of
 * images generated on demand; a non-neutral material then swaps in a shaded copy from a second
 * cache. Textures are shared between draws, so colour and alpha modulation is set just before a
 * copy and put back to 255 afterwards. Clear belongs before Draw, and Draw ends by pruning the
 * shaded copies and advancing the frame counter that dates them.
 */
#include "frontend/WorldRenderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/TileMap.hpp"
#include "engine/Transform.hpp"
#include "frontend/ArtGenerator.hpp"
#include "frontend/TextRenderer.hpp"

namespace tessera {

namespace {

// NaN and infinities count as 1, so a broken colour channel shows at full strength. Clamping comes
// before the scaling, so the cast cannot wrap: 0.5 gives 127.5 and rounds to 128, while 3.0 gives
// 255.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255.0f)); }

// The caller owns the returned texture and must destroy it. Null means an empty image or a failed
// creation, and the callers store that null as a lasting "nothing to draw".
SDL_Texture* upload(SDL_Renderer* renderer, const PixelImage& image) {
  if (image.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(),
                                     image.height());
  if (t == nullptr) return nullptr;
  SDL_UpdateTexture(t, nullptr, image.bytes(), image.pitch());
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

constexpr float kArtPixelsPerUnit = static_cast<float>(ArtGenerator::kPixelsPerUnit);
// Bounds the set of names already reported, so a stream of bad names can flood neither the log nor
// memory.
constexpr std::size_t kMissingReportLimit = 256;

// Cell indexes of a view far out stay in range (and leave room for the ±1 margin).
int toCell(double v) { return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9)); }

// Checked before positions are turned into pixels, because rounding NaN or infinity to an integer
// has no defined result.
bool finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// Uploads from the atlas_ member, as the parameter has been moved from by then. A failed upload is
// only logged: construction goes on, and ready() returns false.
WorldRenderer::WorldRenderer(SDL_Renderer* renderer, SpriteAtlas atlas, Log& log, const std::filesystem::path& fontPath)
    : renderer_(renderer), atlas_(std::move(atlas)), log_(log) {
  atlasTexture_ = upload(renderer_, atlas_.image());
  if (atlasTexture_ == nullptr) log_.errorf("The sprite atlas could not be uploaded: {}", SDL_GetError());
  text_ = std::make_unique<TextRenderer>(renderer_, log_, fontPath);
}

// SDL frees a renderer's textures along with it, so this object must be destroyed before the
// SDL_Renderer it was given.
WorldRenderer::~WorldRenderer() {
  for (auto& [key, v] : variants_) SDL_DestroyTexture(v.texture);
  for (auto& [key, l] : lazy_) {
    if (l.texture != nullptr) SDL_DestroyTexture(l.texture);
  }
  for (auto& [key, t] : pictures_) {
    if (t != nullptr) SDL_DestroyTexture(t);
  }
  text_.reset();
  if (atlasTexture_ != nullptr) SDL_DestroyTexture(atlasTexture_);
}

SDL_Texture* WorldRenderer::UploadPicture(const std::string& key, const PixelImage& image) {
  // A reference into the map, so the assignment below replaces the entry itself. A new key starts
  // as null, and a failed upload leaves null behind.
  SDL_Texture*& slot = pictures_[key];
  // The old texture goes before the new one is made, so a pointer returned earlier for this key is
  // dead after this call, even if the upload fails.
  if (slot != nullptr) SDL_DestroyTexture(slot);
  slot = upload(renderer_, image);
  if (slot != nullptr) SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
  return slot;
}

void WorldRenderer::Clear() {
  SDL_SetRenderDrawColor(renderer_, byte(clearColor_.r), byte(clearColor_.g), byte(clearColor_.b), 255);
  SDL_RenderClear(renderer_);
}

void WorldRenderer::Draw(const DrawList& list, const Camera2D& camera) {
  stats_ = {};
  for (const DrawList::Item& item : list.Ordered()) {
    if (item.kind == DrawList::Kind::TileLayer) drawTileLayer(list.tileLayers[item.index], camera);
    else drawSprite(list.sprites[item.index], camera);
  }
  for (const BarDraw& bar : list.bars) drawBar(bar, camera);
  for (const TextDraw& t : list.texts) {
    Vector2 anchor = camera.WorldToScreen(t.position);
    if (text_->Draw(t.text, anchor, t.color, t.pixelSize * camera.densityFactor())) ++stats_.texts;
  }
  text_->EndFrame();
  // Must run before the counter advances. With frame_ at 7, variants stamped 7 during this draw
  // survive; afterwards frame_ is 8, so those requested through SpriteTexture between draws are
  // stamped 8 and survive the next prune too.
  pruneVariants();
  ++frame_;
}

std::optional<ScreenRect> WorldRenderer::PlaceSprite(const AtlasFrame& frame, const SpriteDraw& sprite,
                                                     const Camera2D& camera) {
  if (!finite(sprite.position) || !std::isfinite(sprite.scale.x) || !std::isfinite(sprite.scale.y)) {
    return std::nullopt;
  }
  // Screen pixels per art pixel. At k = 2, a 16x16 frame with unit scale and a centred pivot is
  // 32x32 with its pivot at (16, 16); anchored at screen (100, 80), its corner lands on (84, 64).
  float k = camera.pixelsPerUnit() / kArtPixelsPerUnit;
  float w = static_cast<float>(frame.width) * k * std::fabs(sprite.scale.x);
  float h = static_cast<float>(frame.height) * k * std::fabs(sprite.scale.y);
  // Together with the position limit below, this keeps the rounded values well inside the range of
  // int.
  if (w > 1e6f || h > 1e6f) return std::nullopt;
  Vector2 at = camera.WorldToScreen(sprite.position.xy());
  if (std::fabs(at.x) > 1e6f || std::fabs(at.y) > 1e6f) return std::nullopt;
  ScreenRect r;
  r.pivotX = frame.pivot.x * w;
  // Pivots count up from the bottom of the frame while screen y grows downwards, hence the
  // inversion.
  r.pivotY = (1.0f - frame.pivot.y) * h;
  r.x = static_cast<int>(std::lround(at.x - r.pivotX));
  r.y = static_cast<int>(std::lround(at.y - r.pivotY));
  r.width = static_cast<int>(std::lround(w));
  r.height = static_cast<int>(std::lround(h));
  // The size uses the absolute scale, so a negative scale survives only as a mirror. Combined with
  // flipX it cancels out: flipped and scaled by -1 draws unflipped.
  r.flipX = sprite.flipX != (sprite.scale.x < 0.0f);
  r.flipY = sprite.flipY != (sprite.scale.y < 0.0f);
  return r;
}

// Returns nothing when the name can't be drawn. The image pointer in the result stays valid as the
// cache grows, because unordered_map never moves its elements and nothing erases from lazy_.
std::optional<WorldRenderer::Source> WorldRenderer::source(const std::string& name) {
  if (auto frame = atlas_.find(name)) return Source{atlasTexture_, *frame, &atlas_.image()};
  auto it = lazy_.find(name);
  if (it == lazy_.end()) {
    // Names refused here are not remembered. Once the cache is full, new names count as missing
    // while those already cached still draw.
    if (lazy_.size() >= kLazyLimit || name.size() > 256) return std::nullopt;
    LazySprite lazy;
    if (auto generated = ArtGenerator::Generate(name)) {
      lazy.image = std::move(generated->image);
      lazy.frame = {0, 0, lazy.image.width(), lazy.image.height(), generated->pivot};
      lazy.texture = upload(renderer_, lazy.image);
    }
    // Stored even when generation or upload failed, so the null texture stops the generator from
    // being run again for the same name every frame.
    it = lazy_.emplace(name, std::move(lazy)).first;
  }
  if (it->second.texture == nullptr) return std::nullopt;
  return Source{it->second.texture, it->second.frame, &it->second.image};
}

void WorldRenderer::drawSprite(const SpriteDraw& sprite, const Camera2D& camera) {
  auto src = source(sprite.sprite);
  // An atlas hit can still carry a null texture if the atlas upload failed, so both cases are
  // tested.
  if (!src || src->texture == nullptr) {
    drawMissing(sprite, camera);
    return;
  }
  const AtlasFrame* frame = &src->frame;
  auto rect = PlaceSprite(*frame, sprite, camera);
  if (!rect || rect->width <= 0 || rect->height <= 0 || sprite.color.a <= 0.0f) {
    ++stats_.culled;
    return;
  }
  // Rotated sprites may reach past their rectangle by up to its diagonal.
  int reach = sprite.rotationDegrees != 0.0f ? std::max(rect->width, rect->height) : 0;
  // Culling comes before textureFor, so off-screen sprites neither build shaded copies nor keep
  // old ones alive.
  if (rect->x + rect->width + reach < 0 || rect->y + rect->height + reach < 0 ||
      rect->x - reach > camera.viewportWidth() || rect->y - reach > camera.viewportHeight()) {
    ++stats_.culled;
    return;
  }
  bool whole = false;
  SDL_Texture* texture = textureFor(sprite.sprite, *src, sprite.material, &whole);
  if (texture == nullptr) return;
  SDL_Rect srcRect{frame->x, frame->y, frame->width, frame->height};
  SDL_Rect dst{rect->x, rect->y, rect->width, rect->height};
  SDL_Point centre{static_cast<int>(std::lround(rect->pivotX)), static_cast<int>(std::lround(rect->pivotY))};
  int flip = (rect->flipX ? SDL_FLIP_HORIZONTAL : 0) | (rect->flipY ? SDL_FLIP_VERTICAL : 0);
  // SDL turns clockwise for positive angles, so the sign is flipped to make positive
  // rotationDegrees turn counter-clockwise.
  double angle = std::isfinite(sprite.rotationDegrees) ? -sprite.rotationDegrees : 0.0;
  SDL_SetTextureColorMod(texture, byte(sprite.color.r), byte(sprite.color.g), byte(sprite.color.b));
  SDL_SetTextureAlphaMod(texture, byte(sprite.color.a));
  SDL_RenderCopyEx(renderer_, texture, whole ? nullptr : &srcRect, &dst, angle, &centre,
                   static_cast<SDL_RendererFlip>(flip));
  // The same texture may serve other sprites, tiles and interface images, which would otherwise
  // inherit this tint.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  ++stats_.sprites;
}

void WorldRenderer::drawMissing(const SpriteDraw& sprite, const Camera2D& camera) {
  ++stats_.missing;
  // The size test comes first, so the set stops growing at the limit. Tile layers share it, so a
  // name is logged once whichever path meets it first.
  if (reportedMissing_.size() < kMissingReportLimit && reportedMissing_.insert(sprite.sprite).second) {
    log_.warnf("Sprite '{}' is not in the atlas", sprite.sprite);
  }
  if (!finite(sprite.position)) return;
  // A loud square, so missing art shows in screenshots instead of vanishing.
  float ppu = camera.pixelsPerUnit();
  Vector2 at = camera.WorldToScreen(sprite.position.xy());
  SDL_FRect r{at.x - ppu / 2, at.y - ppu / 2, ppu, ppu};
  SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 160);
  SDL_RenderFillRectF(renderer_, &r);
}

void WorldRenderer::drawTileLayer(const TileLayerDraw& layer, const Camera2D& camera) {
  if (layer.map == nullptr || atlasTexture_ == nullptr) return;
  TileMap::CellBounds bounds = layer.map->cellBounds();
  if (bounds.empty()) return;
  Vector3 origin = layer.map->transform().position();
  if (!finite(origin)) return;
  WorldRect view = camera.visibleWorld();
  if (!std::isfinite(view.left) || !std::isfinite(view.right) || !std::isfinite(view.bottom) ||
      !std::isfinite(view.top)) {
    return;
  }
  // Cell ranges are half-open. If the view spans 2.4 to 9.2 from the origin, x0 is 1 and x1 is 11,
  // so columns 1 to 10 are visited unless the map's bounds are tighter.
  int x0 = std::max(bounds.min.x, toCell(std::floor(view.left - origin.x)) - 1);
  int x1 = std::min(bounds.max.x, toCell(std::ceil(view.right - origin.x)) + 1);
  int y0 = std::max(bounds.min.y, toCell(std::floor(view.bottom - origin.y)) - 1);
  int y1 = std::min(bounds.max.y, toCell(std::ceil(view.top - origin.y)) + 1);
  float k = camera.pixelsPerUnit() / kArtPixelsPerUnit;
  // Set once for the whole layer, since atlas tiles share this texture; the tint is removed after
  // the loops.
  SDL_SetTextureColorMod(atlasTexture_, byte(layer.color.r), byte(layer.color.g), byte(layer.color.b));
  SDL_SetTextureAlphaMod(atlasTexture_, byte(layer.color.a));
  for (int cy = y0; cy < y1; ++cy) {
    for (int cx = x0; cx < x1; ++cx) {
      const Tile* tile = layer.map->GetTile({cx, cy});
      if (tile == nullptr) continue;
      auto src = source(tile->sprite);
      if (!src) {
        ++stats_.missing;
        if (reportedMissing_.size() < kMissingReportLimit && reportedMissing_.insert(tile->sprite).second) {
          log_.warnf("Tile sprite '{}' is not in the atlas", tile->sprite);
        }
        continue;
      }
      const AtlasFrame* frame = &src->frame;
      // Both edges from the grid, so neighbouring tiles share their border pixel exactly.
      Vector2 bottomLeft = camera.WorldToScreen({origin.x + static_cast<float>(cx), origin.y + static_cast<float>(cy)});
      int left = static_cast<int>(std::lround(bottomLeft.x));
      int bottom = static_cast<int>(std::lround(bottomLeft.y));
      int w = static_cast<int>(std::lround(static_cast<float>(frame->width) * k));
      int h = static_cast<int>(std::lround(static_cast<float>(frame->height) * k));
      SDL_Rect srcRect{frame->x, frame->y, frame->width, frame->height};
      // The cell's lower edge is the anchor and the tile extends upwards, so art taller than a
      // cell overlaps the cells above it.
      SDL_Rect dst{left, bottom - h, w, h};
      // Generated tiles have a texture of their own, which the layer tint on the atlas does not
      // reach, so they are tinted and restored one by one.
      bool own = src->texture != atlasTexture_;
      if (own) {
        SDL_SetTextureColorMod(src->texture, byte(layer.color.r), byte(layer.color.g), byte(layer.color.b));
        SDL_SetTextureAlphaMod(src->texture, byte(layer.color.a));
      }
      SDL_RenderCopy(renderer_, src->texture, &srcRect, &dst);
      if (own) {
        SDL_SetTextureColorMod(src->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(src->texture, 255);
      }
      ++stats_.tiles;
    }
  }
  SDL_SetTextureColorMod(atlasTexture_, 255, 255, 255);
  SDL_SetTextureAlphaMod(atlasTexture_, 255);
}

void WorldRenderer::drawBar(const BarDraw& bar, const Camera2D& camera) {
  if (!std::isfinite(bar.position.x) || !std::isfinite(bar.position.y)) return;
  float ppu = camera.pixelsPerUnit();
  float w = std::clamp(std::isfinite(bar.width) ? bar.width : 0.0f, 0.0f, 16.0f) * ppu;
  // At least one pixel high, so a thin bar stays visible when zoomed far out.
  float h = std::max(1.0f, std::clamp(std::isfinite(bar.height) ? bar.height : 0.0f, 0.0f, 4.0f) * ppu);
  float fill = std::clamp(std::isfinite(bar.fill) ? bar.fill : 0.0f, 0.0f, 1.0f);
  Vector2 c = camera.WorldToScreen(bar.position);
  SDL_Rect back{static_cast<int>(std::lround(c.x - w / 2)), static_cast<int>(std::lround(c.y - h / 2)),
                static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
  SDL_Rect front = back;
  // Taken from the rounded back width, so the fill starts at the left edge and never sticks out:
  // 40 pixels at 0.25 gives 10.
  front.w = static_cast<int>(std::lround(static_cast<float>(back.w) * fill));
  SDL_SetRenderDrawColor(renderer_, byte(bar.backColor.r), byte(bar.backColor.g), byte(bar.backColor.b),
                         byte(bar.backColor.a));
  SDL_RenderFillRect(renderer_, &back);
  if (front.w > 0) {
    SDL_SetRenderDrawColor(renderer_, byte(bar.fillColor.r), byte(bar.fillColor.g), byte(bar.fillColor.b),
                           byte(bar.fillColor.a));
    SDL_RenderFillRect(renderer_, &front);
  }
  ++stats_.bars;
}

SDL_Texture* WorldRenderer::textureFor(const std::string& name, const Source& src, const MaterialParams& material,
                                       bool* wholeTexture) {
  MaterialParams m = material.normalized();
  const AtlasFrame& frame = src.frame;
  if (m.neutral()) {
    *wholeTexture = false;
    return src.texture;
  }
  // Line breaks separate the parts, so name "a1" with shift 2 and name "a" with shift 12 get
  // different keys. Brightness is keyed in hundredths, so materials that agree after rounding
  // share whichever texture was built first.
  std::string key = name + '\n' + std::to_string(static_cast<int>(m.hsvShift)) + '\n' +
                    std::to_string(static_cast<int>(std::lround(m.hsvBright * 100.0f))) + '\n' +
                    std::to_string(static_cast<int>(m.hitEffectBlend));
  *wholeTexture = true;
  auto it = variants_.find(key);
  if (it == variants_.end()) {
    // Shading runs on the CPU copy of just this frame, so the result has no surrounding atlas and
    // is drawn whole. It is costly, hence the cache.
    PixelImage shaded = MaterialShader::Apply(src.image->crop(frame.x, frame.y, frame.width, frame.height), m);
    it = variants_.emplace(std::move(key), Variant{upload(renderer_, shaded), 0}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture;
}

// A shaded texture is only guaranteed to last through the next Draw, so ask again each frame
// instead of keeping the pointer.
WorldRenderer::TextureRegion WorldRenderer::SpriteTexture(std::string_view name, const MaterialParams& material) {
  TextureRegion region;
  std::string key(name);
  auto src = source(key);
  if (!src || src->texture == nullptr) return region;
  const AtlasFrame* frame = &src->frame;
  bool whole = false;
  region.texture = textureFor(key, *src, material, &whole);
  // A shaded copy keeps the default corners 0 to 1. Otherwise they are fractions of the source
  // image: a frame at x 32, 16 wide, in a 256-wide atlas gives u0 = 0.125 and u1 = 0.1875.
  if (!whole) {
    float w = static_cast<float>(src->image->width()), h = static_cast<float>(src->image->height());
    region.u0 = static_cast<float>(frame->x) / w;
    region.v0 = static_cast<float>(frame->y) / h;
    region.u1 = static_cast<float>(frame->x + frame->width) / w;
    region.v1 = static_cast<float>(frame->y + frame->height) / h;
  }
  return region;
}

void WorldRenderer::pruneVariants() {
  // A soft limit: once exceeded, everything not used in the current frame is dropped at once, but
  // a frame that itself uses more variants than the limit keeps them all.
  if (variants_.size() <= kVariantLimit) return;
  std::erase_if(variants_, [&](auto& kv) {
    if (kv.second.lastUsed >= frame_) return false;
    if (kv.second.texture != nullptr) SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

}  // namespace tessera
