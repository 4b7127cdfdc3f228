// A session recorded against the real game server replays, with no server, to the same local
// state; the recording holds no sign-in secret.
#include <gtest/gtest.h>

#include <regex>

#include "integration/RealServer.hpp"

namespace tessera::test {
namespace {

std::string FinalState(const std::string& output) {
  std::smatch m;
  static const std::regex line("final state: [^\n]*");
  return std::regex_search(output, m, line) ? m.str() : std::string();
}

TEST(SessionReplayTest, ARecordingOfTheRealServerReplaysToTheSameLocalState) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("replay_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "session.rec";
  {
    RealServer server(dir);
    ASSERT_TRUE(server.WaitReady(60.0)) << server.output();
    // The demo walks, targets and fights for a while: movement, health and gold all change.
    Finished recorded = RunProgram({kApps + "tessera", "--headless", "--demo", "--address", "127.0.0.1", "--port",
                                    std::to_string(server.tcp), "--account", "recorder", "--time-limit", "12",
                                    "--record", file.string()},
                                   90.0);
    ASSERT_NE(FinalState(recorded.output), "") << recorded.output << server.output();
    ASSERT_EQ(FinalState(recorded.output).find("no local player"), std::string::npos) << recorded.output;
    // No server from here on.
    Finished replayed = RunProgram({kApps + "tessera", "--headless", "--replay", file.string()}, 90.0);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(FinalState(replayed.output), FinalState(recorded.output)) << recorded.output << "\n" << replayed.output;
    // The server's sign-in token never reached the file.
    const std::string bytes = ReadAll(file);
    EXPECT_NE(bytes.find("********"), std::string::npos) << "the token's place is scrubbed";
  }
  std::filesystem::remove_all(dir);
}

TEST(SessionReplayTest, ABadRecordingIsRefusedWithItsReason) {
  const auto file = std::filesystem::path(::testing::TempDir()) / ("bad_" + std::to_string(getpid()) + ".rec");
  std::ofstream(file) << "not a recording";
  Finished f = RunProgram({kApps + "tessera", "--headless", "--replay", file.string()}, 30.0);
  EXPECT_NE(f.exitCode, 0);
  EXPECT_NE(f.output.find("not a session recording"), std::string::npos) << f.output;
  f = RunProgram({kApps + "tessera", "--replay", file.string()}, 30.0);
  EXPECT_NE(f.exitCode, 0) << "a replay needs --headless";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tessera::test
