/*
 * Moves pictures between the renderer, PixelImage and PNG files. RGBA32 is used at each crossing
 * because it names the byte order r, g, b, a on every machine, matching PixelImage's layout.
 * Failure gives an empty image or false, with the reason written to the caller's string if one was
 * passed.
 */
#include "frontend/Screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

namespace tessera {

namespace {

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

PixelImage Screenshot::Capture(SDL_Renderer* renderer, std::string* error) {
  int w = 0, h = 0;
  if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
    setError(error, std::string("no render target: ") + SDL_GetError());
    return {};
  }
  PixelImage image(w, h);
  // PixelImage refuses sides above kMaxSide and stays empty, so this must be checked before SDL
  // writes into its buffer.
  if (image.empty()) {
    setError(error, "render target too large to read back");
    return {};
  }
  auto* bytes = reinterpret_cast<void*>(image.pixels().data());
  // The null rectangle asks for the whole output. The pitch is exactly width * 4, so rows land in
  // the vector without gaps.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, bytes, image.pitch()) != 0) {
    setError(error, std::string("reading pixels failed: ") + SDL_GetError());
    return {};
  }
  return image;
}

bool Screenshot::SavePng(const PixelImage& image, const std::filesystem::path& path, std::string* error) {
  if (image.empty()) {
    setError(error, "empty image");
    return false;
  }
  std::error_code ec;
  // A failure here is not reported by itself; the save below then fails and gives the message.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto* pixels = const_cast<std::uint8_t*>(image.bytes());  // SDL only reads them here
  // The surface borrows the image's pixels instead of copying them, so the image must outlive it,
  // and freeing the surface leaves them alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.width(), image.height(), 32,
                                                            image.pitch(), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    setError(error, std::string("surface: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(surface, path.string().c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    setError(error, "cannot write " + path.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

PixelImage Screenshot::LoadPng(const std::filesystem::path& path, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (loaded == nullptr) {
    setError(error, "cannot read " + path.string() + ": " + IMG_GetError());
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // The converted surface is separate, so the loaded one can go before the result is checked,
  // which covers both outcomes.
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    setError(error, std::string("cannot convert ") + path.string() + ": " + SDL_GetError());
    return {};
  }
  PixelImage image(rgba->w, rgba->h);
  if (image.empty()) {
    setError(error, path.string() + " is larger than " + std::to_string(PixelImage::kMaxSide) + " pixels a side");
  } else {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      // Copied row by row because SDL may pad its rows: a width of 3 needs 12 bytes, but the
      // surface's pitch may be larger.
      SDL_memcpy(&image.pixels()[static_cast<std::size_t>(y) * image.width()], src + y * rgba->pitch,
                 static_cast<std::size_t>(image.pitch()));
    }
  }
  // Reached by both branches, so the surface is also released when the size was refused and the
  // empty image is returned.
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace tessera
