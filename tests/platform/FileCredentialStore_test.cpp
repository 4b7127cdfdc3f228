/*
 * Checks how the file-backed credential store keeps secrets on disk and how it reacts to files it
 * cannot use. Tests plant an entry under the store's file name, open a store on that folder, and
 * watch its results, the log and what is left on disk. Two kinds of trouble are told apart: a file
 * of the wrong type or mode is refused and left in place, while one with bad content is moved
 * aside so that a new one can be written.
 */
#include "platform/FileCredentialStore.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.hpp"

namespace tessera {
namespace {
namespace fs = std::filesystem;

class FileCredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessera-cred-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file() const { return dir / FileCredentialStore::kFileName; }
  void writeRaw(const std::string& text, mode_t mode) {
    // The stream is a temporary, closed and flushed at the end of this statement, so the mode is
    // set on a finished file. chmod then sets the exact bits, whatever the umask left.
    std::ofstream(file(), std::ios::binary) << text;
    ::chmod(file().c_str(), mode);
  }
  static mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  bool logHasSecret(const std::string& secret) const { return log.contains(secret); }

  fs::path dir;
  Log log{"cred-test"};
};

TEST_F(FileCredentialStoreTest, StoresLoadsAndErasesInAnOwnerOnlyFile) {
  FileCredentialStore store(dir / "tessera", log);  // the folder is made on first write
  EXPECT_EQ(store.Load("SignInToken"), std::nullopt);
  ASSERT_TRUE(store.Store("SignInToken", "s3cr3t-token"));
  ASSERT_TRUE(store.Store("Other", "x"));
  const fs::path path = dir / "tessera" / FileCredentialStore::kFileName;
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(dir / "tessera"), 0700u);
  // A second store object has to read the file, which shows that the secret was written and not
  // just held in memory.
  EXPECT_EQ(FileCredentialStore(dir / "tessera", log).Load("SignInToken"), "s3cr3t-token");
  EXPECT_TRUE(store.Erase("SignInToken"));
  EXPECT_TRUE(store.Erase("SignInToken"));  // already gone
  EXPECT_EQ(store.Load("SignInToken"), std::nullopt);
  EXPECT_EQ(store.Load("Other"), "x");
  // No temporary file is left behind and the secret never reached the log.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir / "tessera")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
  EXPECT_FALSE(logHasSecret("s3cr3t-token"));
}

TEST_F(FileCredentialStoreTest, RefusesLinksForeignModesAndOtherFileKinds) {
  const fs::path elsewhere = dir / "elsewhere.json";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* logged;
  };
  const Case cases[] = {
      {"symbolic link",
       [&] {
         std::ofstream(elsewhere) << R"({"SignInToken":"planted"})";
         ::chmod(elsewhere.c_str(), 0600);
         fs::create_symlink(elsewhere, file());
       },
       "symbolic link"},
      {"readable by group", [&] { writeRaw(R"({"SignInToken":"old"})", 0640); }, "mode 0600"},
      {"readable by others", [&] { writeRaw(R"({"SignInToken":"old"})", 0604); }, "mode 0600"},
      {"a folder", [&] { fs::create_directory(file()); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    fs::remove_all(file());
    fs::remove(elsewhere);
    c.make();
    // Both mode cases look for the same text, so without this the message of the first would
    // satisfy the second.
    log.clearCapture();
    FileCredentialStore store(dir, log);
    EXPECT_EQ(store.Load("SignInToken"), std::nullopt) << c.name;
    EXPECT_FALSE(store.Store("SignInToken", "new")) << c.name;
    EXPECT_FALSE(store.Erase("SignInToken")) << c.name;
    EXPECT_TRUE(log.contains(c.logged)) << c.name;
    // symlink_status does not follow the link, so this asks whether the planted entry itself is
    // still there.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file()))) << c.name << ": left in place";
    if (fs::exists(elsewhere)) {  // the link's target was neither read nor replaced
      std::ifstream in(elsewhere);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(text, R"({"SignInToken":"planted"})");
      EXPECT_TRUE(fs::is_symlink(file()));
    }
  }
}

TEST_F(FileCredentialStoreTest, CorruptFileIsKeptAsideAndReadAsEmpty) {
  const std::pair<const char*, std::string> cases[] = {
      {"half written", R"({"SignInToken":"abc)"},
      {"not an object", R"(["SignInToken"])"},
      {"too large", std::string(FileCredentialStore::kMaxFileBytes + 1, ' ')},
  };
  for (const auto& [name, text] : cases) {
    fs::remove(file());
    // A file set aside in the case before would make the check below pass by itself.
    fs::remove(file().string() + ".corrupt");
    writeRaw(text, 0600);
    FileCredentialStore store(dir, log);
    EXPECT_EQ(store.Load("SignInToken"), std::nullopt) << name;
    EXPECT_TRUE(fs::exists(file().string() + ".corrupt")) << name;
    // Unlike a refused file, a corrupt one does not block writing: with it moved away, Store can
    // start a new file.
    EXPECT_TRUE(store.Store("SignInToken", "fresh")) << name;
    EXPECT_EQ(store.Load("SignInToken"), "fresh") << name;
  }
}

TEST_F(FileCredentialStoreTest, OddEntriesAndInputsAreDroppedNotTrusted) {
  // The number value and the empty key are dropped one by one without giving up the whole file, so
  // ok survives.
  writeRaw(R"({"SignInToken": 12, "ok": "yes", "": "empty key"})", 0600);
  FileCredentialStore store(dir, log);
  EXPECT_EQ(store.Load("SignInToken"), std::nullopt);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"ok"}));
  EXPECT_FALSE(store.Store("", "x"));
  EXPECT_FALSE(store.Store("k", std::string(CredentialStore::kMaxSecretBytes + 1, 'x')));
  // The bytes FF and FE never occur in UTF-8, so this value cannot be held as JSON text.
  EXPECT_FALSE(store.Store("k", "\xFF\xFE not text"));
  EXPECT_EQ(store.Load("ok"), "yes");  // a refused store changes nothing
}

}  // namespace
}  // namespace tessera
