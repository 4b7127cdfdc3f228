/*
 * Loads platform settings from no file, a good file and a series of bad texts, and checks that a
 * bad value costs only a warning and falls back to its default. The last test follows
 * sharedSecretsFile to the secrets it names.
 */
#include "platform/PlatformSettings.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.hpp"
#include "platform/TempFolder.hpp"

namespace tessera {
namespace {

TEST(PlatformSettings, DefaultsReachTheLocalServer) {
  Log log("test");
  // A missing file is a normal case: the defaults apply and nothing is logged.
  const auto s = PlatformSettings::Load("/nonexistent/platform.json", log);
  EXPECT_EQ(s.serverListUrl, "http://127.0.0.1:8080/servers.json");
  EXPECT_EQ(s.passwordSalt.size(), 16u);
  EXPECT_FALSE(s.IsMobile());
  EXPECT_FALSE(s.openUrlsExternally);
  EXPECT_FALSE(s.lastServerKey.empty());
  EXPECT_FALSE(s.webClientId.empty());
  EXPECT_TRUE(log.captured().empty());
}

TEST(PlatformSettings, FileValuesOverrideAndBadOnesKeepTheirDefault) {
  test::TempFolder folder;
  const auto file = folder / "platform.json";
  // The stream is a temporary, closed at the end of this statement, so Load below finds the
  // complete text. The raw string is broken off once to put in the path of the temporary folder.
  std::ofstream(file) << R"({"platform":"ios","serverListUrl":"https://example.org/s.json",
      "lastServerKey":"Last","webClientId":"web-1","openUrlsExternally":true,
      "passwordSalt":"0123456789abcdef",
      "sharedSecretsFile":")" << (folder / "s.json").string() << R"("})";
  Log log("test");
  const auto s = PlatformSettings::Load(file, log);
  EXPECT_TRUE(s.IsIOS());
  EXPECT_TRUE(s.IsMobile());
  EXPECT_EQ(s.serverListUrl, "https://example.org/s.json");
  EXPECT_EQ(s.lastServerKey, "Last");
  EXPECT_EQ(s.webClientId, "web-1");
  EXPECT_EQ(s.passwordSalt, "0123456789abcdef");
  EXPECT_TRUE(s.openUrlsExternally);
  EXPECT_TRUE(log.captured().empty());

  struct Case {
    const char* name;
    const char* text;
    const char* warning;
  };
  // Each text holds one bad input, and the expected warning names the setting concerned, so
  // whoever edits the file can find it.
  const Case cases[] = {
      {"not JSON", "{", "not a JSON object"},
      {"unknown platform", R"({"platform":"windows"})", "\"platform\" ignored"},
      {"file URL", R"({"serverListUrl":"file:///etc/passwd"})", "\"serverListUrl\" ignored"},
      {"number URL", R"({"serverListUrl":5})", "\"serverListUrl\" ignored"},
      {"empty key name", R"({"lastServerKey":""})", "\"lastServerKey\" ignored"},
      {"flag as text", R"({"openUrlsExternally":"yes"})", "\"openUrlsExternally\" ignored"},
      {"salt too short", R"({"passwordSalt":"abc"})", "\"passwordSalt\" ignored"},
  };
  for (const auto& c : cases) {
    // A new log for each case, so that a warning from an earlier text cannot satisfy the check.
    Log caseLog("test");
    const auto d = PlatformSettings::FromJsonText(c.text, caseLog, "t");
    EXPECT_TRUE(caseLog.contains(c.warning)) << c.name;
    // Compared with a freshly made PlatformSettings, so a changed default needs no change here.
    EXPECT_EQ(d.serverListUrl, PlatformSettings{}.serverListUrl) << c.name;
    EXPECT_EQ(d.lastServerKey, PlatformSettings{}.lastServerKey) << c.name;
    EXPECT_FALSE(d.openUrlsExternally) << c.name;
    EXPECT_FALSE(d.IsMobile()) << c.name;
    EXPECT_EQ(d.passwordSalt, PlatformSettings{}.passwordSalt) << c.name;
  }
}

TEST(PlatformSettings, LoadsTheSharedSecretsItNames) {
  test::TempFolder folder;
  Log log("test");
  PlatformSettings s;
  s.sharedSecretsFile = folder / "s.json";
  // The folder is empty, so this first load creates the file. The second object names the same
  // path and must read that key instead of making its own; this is how two programs come to agree
  // on a key.
  ASSERT_TRUE(s.LoadSecrets(log));
  EXPECT_TRUE(s.secrets.IsValid());
  PlatformSettings other;
  other.sharedSecretsFile = s.sharedSecretsFile;
  ASSERT_TRUE(other.LoadSecrets(log));
  EXPECT_EQ(other.secrets.identityKey, s.secrets.identityKey);
}

}  // namespace
}  // namespace tessera
