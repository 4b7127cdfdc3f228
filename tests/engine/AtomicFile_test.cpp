/*
 * Checks that replacing a file swaps in the whole new content, takes away access for group and
 * others, and leaves no temporary file in the folder, whether it succeeds or fails.
 */
#include "engine/AtomicFile.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessera {
namespace {
namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AtomicFile, ReplacesTheContentForTheOwnerOnlyAndLeavesNothingBeside) {
  const fs::path dir = fs::temp_directory_path() / ("tessera-atomic-" + std::to_string(::getpid()));
  // Clears what an aborted run with the same process id may have left, since the entries are
  // counted below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "state.json";
  // The old text is longer than the new, so a write in place without truncation would leave a
  // visible tail.
  std::ofstream(file) << "old and longer than the new text";
  // Read access for others is granted first, so that the later check can see it taken away.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_TRUE(AtomicFile::Replace(file, "new"));
  EXPECT_EQ(contentOf(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
  EXPECT_FALSE(AtomicFile::Replace(dir / "missing" / "state.json", "x")) << "a folder that is not there";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessera
