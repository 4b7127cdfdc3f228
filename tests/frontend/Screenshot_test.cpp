/*
 * Checks that Screenshot writes and reads PNG files without loss, and that failures come back as a
 * false or empty result with a message instead of ending the program.
 */
#include "frontend/Screenshot.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tessera {
namespace {

std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::path(TESSERA_BINARY_DIR) / "test-scratch" / "screenshot" / name;
}

TEST(Screenshot, PngRoundTripKeepsEveryPixel) {
  // Unequal sides would reveal swapped dimensions, and the half-transparent pixel would reveal
  // colours multiplied by alpha on the way.
  PixelImage image(5, 3, {10, 20, 30, 255});
  image.set(4, 2, {250, 0, 125, 64});
  image.set(0, 0, {0, 0, 0, 0});
  std::filesystem::path path = scratch("nested/folder/round.png");
  // With the folders gone, SavePng has to create them itself.
  std::filesystem::remove_all(scratch("nested"));
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(image, path, &error)) << error;
  PixelImage back = Screenshot::LoadPng(path, &error);
  EXPECT_EQ(back, image) << error;
}

TEST(Screenshot, BadFilesAndTargetsAreReportedNotFatal) {
  std::string error;
  EXPECT_FALSE(Screenshot::SavePng(PixelImage(), scratch("empty.png"), &error));
  EXPECT_EQ(error, "empty image");

  std::filesystem::create_directories(scratch(""));
  // A valid PNG signature followed by junk gets past a check of the first bytes, so decoding
  // itself has to fail.
  std::ofstream(scratch("garbage.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
  EXPECT_TRUE(Screenshot::LoadPng(scratch("garbage.png"), &error).empty());
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_TRUE(Screenshot::LoadPng(scratch("missing.png"), &error).empty());

  EXPECT_TRUE(Screenshot::Capture(nullptr, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tessera
