#include "platform/LibsecretCredentialStore.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.hpp"
#include "platform/CredentialStoreFactory.hpp"
#include "platform/FileCredentialStore.hpp"

namespace tessera {
namespace {
namespace fs = std::filesystem;

// These talk to a real keyring, so they run only when asked to, inside a throw-away session:
//   dbus-run-session -- sh -c 'printf x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//                              TESSERA_KEYRING_TEST=1 build/debug/tests/tests_platform'
class LibsecretCredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* wanted = std::getenv("TESSERA_KEYRING_TEST");
    if (wanted == nullptr || std::string(wanted) != "1") GTEST_SKIP() << "TESSERA_KEYRING_TEST is not 1";
    // The run that asks sets a keyring up, but a loaded machine may still not get it to answer;
    // that says nothing about our store, so it skips rather than fails.
    if (!LibsecretCredentialStore::Probe(std::chrono::milliseconds(20000), log)) {
      GTEST_SKIP() << "no keyring answered in this session";
    }
  }
  Log log{"keyring-test"};
};

TEST_F(LibsecretCredentialStoreTest, StoresLoadsAndErases) {
  LibsecretCredentialStore store(log);
  const std::string key = "tessera-test-" + std::to_string(::getpid());
  ASSERT_TRUE(store.Store(key, "tok-\xC3\xA9"));
  EXPECT_EQ(store.Load(key), "tok-\xC3\xA9");
  ASSERT_TRUE(store.Store(key, "second"));
  EXPECT_EQ(store.Load(key), "second");
  EXPECT_TRUE(store.Erase(key));
  EXPECT_EQ(store.Load(key), std::nullopt);
  EXPECT_FALSE(store.Store(key, std::string("a\0b", 3)));  // the keyring takes text only
  EXPECT_FALSE(log.contains("second"));
}

TEST_F(LibsecretCredentialStoreTest, TheFactoryMovesFileSecretsIntoTheKeyring) {
  fs::path dir = fs::temp_directory_path() / ("tessera-keyring-" + std::to_string(::getpid()));
  const std::string key = "tessera-test-move-" + std::to_string(::getpid());
  ASSERT_TRUE(FileCredentialStore(dir, log).Store(key, "from-file"));
  auto store = CredentialStoreFactory::Create(log, {dir, std::chrono::milliseconds(20000), true});
  EXPECT_EQ(store->kind(), "keyring");
  EXPECT_EQ(store->Load(key), "from-file");
  EXPECT_EQ(FileCredentialStore(dir, log).Load(key), std::nullopt);
  store->Erase(key);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessera
