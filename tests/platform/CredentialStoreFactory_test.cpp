/*
 * Checks that the factory falls back to the file store when no keyring answers, and where that
 * store puts its file. Tests bend the D-Bus or XDG environment through EnvScope, create a store,
 * and look at its kind, the disk or the captured log.
 */
#include "platform/CredentialStoreFactory.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.hpp"

namespace tessera {
namespace {
namespace fs = std::filesystem;

// Sets an environment variable for one scope.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. old_
    // stays empty when the variable was not set, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~EnvScope() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class CredentialStoreFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessera-credf-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  Log log{"credf-test"};
};

TEST_F(CredentialStoreFactoryTest, WithoutASessionBusItFallsBackToThePrivateFile) {
  EnvScope bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  // With no address set, D-Bus clients try the socket named bus in XDG_RUNTIME_DIR, so that has to
  // go as well.
  EnvScope runtime("XDG_RUNTIME_DIR", nullptr);
  auto store = CredentialStoreFactory::Create(log, {dir, std::chrono::milliseconds(500), true});
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->kind(), "file");
  EXPECT_TRUE(store->Store("SignInToken", "tok-123"));
  EXPECT_TRUE(fs::exists(dir / "credentials.json"));
  EXPECT_TRUE(log.contains("Keyring not available"));
  EXPECT_FALSE(log.contains("tok-123"));
}

TEST_F(CredentialStoreFactoryTest, AKeyringThatDoesNotAnswerIsGivenUpOn) {
  // The address is well formed but names a socket in a folder that SetUp removed, so connecting
  // fails.
  EnvScope bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-such-bus").string()).c_str());
  auto store = CredentialStoreFactory::Create(log, {dir, std::chrono::milliseconds(2000), true});
  EXPECT_EQ(store->kind(), "file");
  EXPECT_TRUE(log.contains("Keyring not available: "));
}

TEST_F(CredentialStoreFactoryTest, DefaultFolderIsTheConfigurationFolder) {
  EnvScope config("XDG_CONFIG_HOME", dir.c_str());
  auto store = CredentialStoreFactory::Create(log, {{}, std::chrono::milliseconds(100), false});
  EXPECT_TRUE(store->Store("SignInToken", "t"));
  EXPECT_TRUE(fs::exists(dir / "tessera" / "credentials.json"));
}

}  // namespace
}  // namespace tessera
