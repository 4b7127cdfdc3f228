#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Color.hpp"
#include "engine/Vector2.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tessera {

class Log;

// World-space text (name labels, damage numbers) through SDL_ttf. Each distinct text is
// rasterised once and kept while it is shown; texts that stop being drawn are let go when the
// cache grows past its limit.
class TextRenderer {
 public:
  static constexpr std::size_t kMaxTextBytes = 256;  // names and numbers; longer is cut
  static constexpr std::size_t kCacheLimit = 512;
  static constexpr int kMinPixels = 6;
  static constexpr int kMaxPixels = 96;

  TextRenderer(SDL_Renderer* renderer, Log& log, const std::filesystem::path& fontPath);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool available() const { return ttfStarted_; }
  // Draws with its bottom centre at `anchor` (screen pixels), with a dark shadow for contrast
  // on any floor. False when the text could not be drawn.
  bool Draw(std::string_view text, Vector2 anchor, Color color, int pixelSize);
  void EndFrame();
  std::size_t cachedCount() const { return cache_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
  };
  TTF_Font* font(int pixelSize);
  Entry* entry(std::string_view text, int pixelSize);

  SDL_Renderer* renderer_;
  Log& log_;
  std::filesystem::path fontPath_;
  bool ttfStarted_ = false;
  bool fontWarned_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> cache_;
  std::int64_t frame_ = 0;
};

}  // namespace tessera
