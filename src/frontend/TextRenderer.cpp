/*
 * Draws short texts with SDL_ttf, keeping open fonts by pixel size and finished textures by size
 * and text. Draw cuts the text, takes its texture from entry(), which asks font() on a miss,
 * stamps it with the current frame number and copies it twice, shadow first. EndFrame must follow
 * a frame's draws: it uses those stamps to pick what to evict, then moves to the next frame
 * number.
 */
#include "frontend/TextRenderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"

namespace tessera {

namespace {

// Cuts at the byte limit without splitting a UTF-8 sequence.
std::string_view clip(std::string_view text) {
  if (text.size() <= TextRenderer::kMaxTextBytes) return text;
  // A byte of the form 10xxxxxx continues a character. If a three-byte character starts at byte
  // 255, byte 256 is such a byte, so the cut moves back to 255 and drops the whole character.
  std::size_t end = TextRenderer::kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, Log& log, const std::filesystem::path& fontPath)
    : renderer_(renderer), log_(log), fontPath_(fontPath) {
  if (TTF_Init() != 0) {
    log_.warnf("Text cannot be drawn: {}", TTF_GetError());
    return;
  }
  ttfStarted_ = true;
}

// The textures are destroyed here, so the renderer has to outlive this object; the fonts are
// closed before TTF_Quit ends the library.
TextRenderer::~TextRenderer() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
  for (auto& [size, f] : fonts_) {
    if (f != nullptr) TTF_CloseFont(f);
  }
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRenderer::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.string().c_str(), pixelSize);
  if (f == nullptr && !fontWarned_) {
    log_.warnf("Font '{}' could not be opened: {}", fontPath_.string(), TTF_GetError());
    fontWarned_ = true;
  }
  // A failed open is stored as null too, so that size is not tried again on each draw.
  fonts_[pixelSize] = f;
  return f;
}

TextRenderer::Entry* TextRenderer::entry(std::string_view text, int pixelSize) {
  // The newline ends the size, so size 1 with text "2a" cannot share a key with size 12 and "a".
  std::string key = std::to_string(pixelSize) + '\n' + std::string(text);
  auto it = cache_.find(key);
  if (it != cache_.end()) return &it->second;
  TTF_Font* f = font(pixelSize);
  if (f == nullptr) return nullptr;
  // Rendered white once; the colour is applied as a modulation, so a colour change (a blinking
  // name) does not make a new texture.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) return nullptr;
  Entry e;
  e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  e.width = surface->w;
  e.height = surface->h;
  SDL_FreeSurface(surface);
  if (e.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  return &cache_.emplace(std::move(key), e).first->second;
}

bool TextRenderer::Draw(std::string_view text, Vector2 anchor, Color color, int pixelSize) {
  text = clip(text);
  if (!ttfStarted_ || text.empty() || !std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return false;
  Entry* e = entry(text, std::clamp(pixelSize, kMinPixels, kMaxPixels));
  if (e == nullptr) return false;
  e->lastUsed = frame_;
  int shadow = std::max(1, pixelSize / 12);
  // With the anchor at (100, 50), a 40 by 16 texture lands at (80, 34).
  SDL_Rect dst{static_cast<int>(std::lround(anchor.x)) - e->width / 2, static_cast<int>(std::lround(anchor.y)) - e->height,
               e->width, e->height};
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  SDL_Rect shadowRect{dst.x + shadow, dst.y + shadow, dst.w, dst.h};
  SDL_SetTextureColorMod(e->texture, 24, 20, 37);
  SDL_SetTextureAlphaMod(e->texture, byte(color.a * 0.8f));
  SDL_RenderCopy(renderer_, e->texture, nullptr, &shadowRect);
  SDL_SetTextureColorMod(e->texture, byte(color.r), byte(color.g), byte(color.b));
  SDL_SetTextureAlphaMod(e->texture, byte(color.a));
  SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
  return true;
}

void TextRenderer::EndFrame() {
  if (cache_.size() > kCacheLimit) {
    std::erase_if(cache_, [&](auto& kv) {
      // Texts drawn this frame carry the current number and stay, even if they alone exceed the
      // limit.
      if (kv.second.lastUsed >= frame_) return false;
      SDL_DestroyTexture(kv.second.texture);
      return true;
    });
  }
  ++frame_;
}

}  // namespace tessera
