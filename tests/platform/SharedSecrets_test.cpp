/*
 * Checks the file that holds the shared identity key: it is created once with access for its owner
 * alone, read back unchanged afterwards, and never replaced when its content is unusable. An
 * existing file with wider permissions is accepted, but narrowed first, and the log says so.
 */
#include "platform/SharedSecrets.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.hpp"
#include "platform/TempFolder.hpp"

namespace tessera {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk when the caller
// goes on.
void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(SharedSecrets, CreatedOncePrivateAndReadBackTheSame) {
  test::TempFolder folder;
  Log log("test");
  // The folder sub does not exist yet, so LoadOrCreate has to create it as well.
  const auto file = folder / "sub/shared-secrets.json";
  const auto first = SharedSecrets::LoadOrCreate(file, log);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsValid());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask removes the file type bits, leaving the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto second = SharedSecrets::LoadOrCreate(file, log);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->identityKey, first->identityKey);
  // The key must not turn up in the log, not even in the line that reports its creation.
  for (const auto& line : log.captured()) {
    EXPECT_EQ(line.text.find(first->identityKey), std::string::npos) << line.text;
  }
  EXPECT_NE(SharedSecrets::Generate().identityKey, first->identityKey);
}

TEST(SharedSecrets, BrokenFilesAreRefusedAndLeftAlone) {
  test::TempFolder folder;
  // Each text fails in its own way: 64 times z has the right length but is not hex, 5 is the wrong
  // type, and the last is one byte over kMaxFileBytes.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "salt=1"},
      {"short key", R"({"identityKey":"abcd"})"},
      {"key not hex", R"({"identityKey":")" + std::string(64, 'z') + "\"}"},
      {"key missing", R"({"salt":"0123456789abcdef"})"},
      {"key a number", R"({"identityKey":5})"},
      {"too large", std::string(SharedSecrets::kMaxFileBytes + 1, ' ')},
  };
  for (const auto& [name, text] : cases) {
    Log log("test");
    const auto file = folder / "secrets.json";
    writeText(file, text);
    EXPECT_FALSE(SharedSecrets::LoadOrCreate(file, log)) << name;
    EXPECT_TRUE(log.contains("shared secrets file")) << name;
    // The file must still hold the broken text byte for byte. A new key written over it would
    // destroy one that could perhaps be repaired by hand, and tokens signed with that one would no
    // longer verify.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << name << ": overwritten";
  }
}

TEST(SharedSecrets, OpenFileIsRestrictedToItsOwner) {
  test::TempFolder folder;
  Log log("test");
  const auto file = folder / "secrets.json";
  writeText(file, R"({"identityKey":")" + std::string(64, 'a') + "\"}");
  ::chmod(file.c_str(), 0644);
  // The file starts at 0644, readable by all; loading keeps its key and changes only the mode.
  const auto secrets = SharedSecrets::LoadOrCreate(file, log);
  ASSERT_TRUE(secrets);
  EXPECT_EQ(secrets->identityKey, std::string(64, 'a'));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(log.contains("restricting it to its owner"));
}

}  // namespace
}  // namespace tessera
