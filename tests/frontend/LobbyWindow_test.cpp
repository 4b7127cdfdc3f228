// A new player's first sign-in through the real window: "Play as guest" against the real
// server, the lobby's creation panel, a name typed and created, and the same character found
// again once the server has restarted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/Color32.hpp"
#include "frontend/PixelImage.hpp"
#include "frontend/Screenshot.hpp"
#include "integration/RealServer.hpp"
#include "ui/UISkin.hpp"

namespace tessera::test {
namespace {

// TearDown removes only dir_, so the screenshots saved here outlive the test.
const std::filesystem::path kArtefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / "lobby";

// Red, green and blue must match exactly; alpha is left out, so the count does not depend on the
// alpha a loaded PNG carries.
int CountColour(const PixelImage& image, Color32 c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Color32 p = image.at(x, y);
      n += p.r == c.r && p.g == c.g && p.b == c.b ? 1 : 0;
    }
  }
  return n;
}

class LobbyWindowTest : public ::testing::Test {
 protected:
  // A skip leaves SetUp before dir_ is set and keeps the test body from running, but TearDown
  // still runs, with an empty path.
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    const char* display = std::getenv("DISPLAY");
    if (enabled == nullptr || std::string(enabled) != "1" || display == nullptr || *display == '\0') {
      GTEST_SKIP() << "runs in the frontend_window_lobby CTest entry";
    }
    // The process id keeps simultaneous runs apart; anything left under the same id is cleared
    // first.
    dir_ = std::filesystem::path(::testing::TempDir()) / ("lobby_window_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Old screenshots go too, so the picture examined later can only come from this run.
    std::filesystem::remove_all(kArtefacts);
    std::filesystem::create_directories(kArtefacts);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The client as a person starts it: the sign-in screen, "Play as guest" once the list is in.
  Finished Play(const RealServer& server, const std::string& name, const std::string& script) {
    const auto file = dir_ / (name + ".script");
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the client starts.
    std::ofstream(file) << script;
    // Both sessions use the same prefs.json, so the second starts with whatever the first left in
    // it.
    return RunProgram({kApps + "tessera", "--guest", "--server-list", server.listUrl(), "--preferences",
                       (dir_ / "prefs.json").string(), "--script", file.string(), "--width", "720", "--height", "480"},
                      120.0);
  }
  std::string Shot(const std::string& name) { return (kArtefacts / (name + ".png")).string(); }

  std::filesystem::path dir_;
};

TEST_F(LobbyWindowTest, ANewPlayerNamesTheCharacterAndFindsItAgainAfterTheServerRestarts) {
  auto server = std::make_unique<RealServer>(dir_);
  ASSERT_TRUE(server->WaitReady(60.0)) << server->output();
  // The order matters: "named" is captured after typing but before CreateButton is clicked, while
  // the panel is still up, and print-player follows wait-world because the player line is searched
  // for below.
  Finished first = Play(*server, "first",
                        "wait-shown UICharacterCreation 60\nframes 5\nexpect-shown UICharacterCreation/InvalidName no\n"
                        "screenshot " + Shot("lobby") + "\nframes 2\n"
                        "click UICharacterCreation/NameInput\ntype Aria_7\nframes 3\n"
                        "expect-shown UICharacterCreation/InvalidName no\nscreenshot " + Shot("named") + "\nframes 2\n"
                        "click UICharacterCreation/CreateButton\nwait-world 60\nframes 10\n"
                        "expect-shown UICharacterCreation no\nprint-player\nscreenshot " + Shot("world") + "\nframes 2\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.output << "\n" << server->output();
  ASSERT_EQ(first.output.find("script failed"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("player Aria_7 level 1"), std::string::npos) << first.output;

  // The panel is what the screen shows: its border is drawn, the sign-in window is not.
  const PixelImage named = Screenshot::LoadPng(Shot("named"));
  // An image that did not load would count zero border pixels, so stop here with the clearer
  // failure.
  ASSERT_FALSE(named.empty());
  const Color32 border = UISkin::ColorsOf(UISkin::Palette::Standard).windowBorder.toColor32();
  // The shot is asked for at 720 by 480, or 345,600 pixels, so 400 is only about 0.1% of it: a
  // thin outline is enough.
  EXPECT_GT(CountColour(named, border), 400) << "the creation window's border";

  // make_unique builds the new server before the assignment destroys the old one, so without this
  // Stop two servers would run over the same dir_.
  server->Stop();
  server = std::make_unique<RealServer>(dir_);
  ASSERT_TRUE(server->WaitReady(60.0)) << server->output();
  // This script neither clicks nor types a name, so the name printed must come from what the first
  // session left behind.
  Finished second = Play(*server, "second", "wait-world 60\nframes 5\nexpect-shown UICharacterCreation no\n"
                                            "print-player\nquit\n");
  ASSERT_EQ(second.exitCode, 0) << second.output << "\n" << server->output();
  ASSERT_EQ(second.output.find("script failed"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("player Aria_7 level 1"), std::string::npos) << "the same character, no lobby\n"
                                                                              << second.output;
}

}  // namespace
}  // namespace tessera::test
