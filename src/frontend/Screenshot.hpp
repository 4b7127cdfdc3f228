#pragma once

#include <filesystem>
#include <string>

#include "frontend/PixelImage.hpp"

struct SDL_Renderer;

namespace tessera {

// Reads back what the renderer drew this frame (call it before presenting: after the present
// the back buffer's content is undefined) and stores images as PNG.
class Screenshot {
 public:
  // The whole render target; empty when the renderer cannot read back.
  static PixelImage Capture(SDL_Renderer* renderer, std::string* error = nullptr);
  // Creates the folder when missing. False (with the reason) when the image cannot be written.
  static bool SavePng(const PixelImage& image, const std::filesystem::path& path, std::string* error = nullptr);
  // Any image SDL_image reads, as RGBA; empty (with the reason) when unreadable or larger than
  // PixelImage allows.
  static PixelImage LoadPng(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace tessera
