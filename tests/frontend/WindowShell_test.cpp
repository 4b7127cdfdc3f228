// The settings, the interface scale and the confirmation dialog through the real window: the
// `tessera` binary under Xvfb against the real `tessera-server`, driven by injected SDL input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "engine/Color32.hpp"
#include "frontend/PixelImage.hpp"
#include "frontend/Screenshot.hpp"
#include "integration/RealServer.hpp"
#include "ui/UISkin.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kArtefacts = std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts";

struct Rect4 {
  int x = 0, y = 0, w = 0, h = 0;
};

// Collects the rectangles the client printed for one path, in printing order, so index 0 belongs
// to the script's first print-rect. For example, "rect UISettings/Panel 10 20 300 400" gives {10,
// 20, 300, 400}. Positions may be negative, sizes may not. The path goes into the pattern
// unescaped, so a path with regex characters in it would need escaping first.
std::vector<Rect4> RectsIn(const std::string& output, const std::string& path) {
  std::vector<Rect4> out;
  std::regex line("rect " + path + " (-?\\d+) (-?\\d+) (\\d+) (\\d+)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  }
  return out;
}

// The horizontal extent of the pixels of exactly this colour (the window border) on one row.
std::pair<int, int> ColourSpan(const PixelImage& image, Color32 c, int y) {
  // These start values make a row without a match come back with lo above hi, for example {1000,
  // -1} for an image 1000 wide. The same happens for a row outside the image, since the loop
  // condition then fails at once. Callers can tell "not found" by comparing the two.
  int lo = image.width(), hi = -1;
  for (int x = 0; y >= 0 && y < image.height() && x < image.width(); ++x) {
    const Color32 p = image.at(x, y);
    // Alpha is left out of the comparison.
    if (p.r == c.r && p.g == c.g && p.b == c.b) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  return {lo, hi};
}

class WindowShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    const char* display = std::getenv("DISPLAY");
    if (enabled == nullptr || std::string(enabled) != "1" || display == nullptr || *display == '\0') {
      // The skip leaves SetUp here and the test body does not run, but TearDown still does, with
      // server_ null and dir_ empty.
      GTEST_SKIP() << "runs in the frontend_window_xvfb CTest entry";
    }
    // The process id keeps test processes that run side by side out of each other's folders; a
    // leftover from an earlier process with the same id is removed next.
    dir_ = std::filesystem::path(::testing::TempDir()) / ("shell_window_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::create_directories(kArtefacts);
    server_ = std::make_unique<RealServer>(dir_);
    ASSERT_TRUE(server_->WaitReady(60.0)) << server_->output();
  }
  void TearDown() override {
    // The server works in dir_, so it has to go before the folder is deleted.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The client's output so far, while it runs (RunProgram's file).
  static std::string OutputSoFar() {
    // The name has to match the file RunProgram writes to, including this process's id; otherwise
    // the tour below would not see its marker and would wait until its deadline or the client's
    // exit.
    return ReadAll(std::filesystem::path(::testing::TempDir()) / ("program_" + std::to_string(getpid()) + ".txt"));
  }

  // Runs the client once with the given script and returns when it has finished. Each call uses
  // the same account and the same prefs.json, which is how a second run in one test finds what the
  // first one saved.
  Finished Play(const std::string& name, const std::string& script) {
    const auto file = dir_ / (name + ".script");
    // The stream is a temporary, so the script is flushed and closed before the client starts to
    // read it.
    std::ofstream(file) << script;
    return RunProgram({kApps + "tessera", "--address", "127.0.0.1", "--port", std::to_string(server_->tcp), "--account",
                       "shelltester", "--preferences", (dir_ / "prefs.json").string(), "--script", file.string(),
                       "--width", "1000", "--height", "800"},
                      120.0);
  }
  // Screenshots go to the artefacts folder, not dir_, so they are still there after TearDown.
  std::string Shot(const std::string& name) { return (kArtefacts / ("shell_" + name + ".png")).string(); }

  std::filesystem::path dir_;
  std::unique_ptr<RealServer> server_;
};

TEST_F(WindowShellTest, SettingsSurviveARestartTheScaleGrowsTheWindowAndTheMouseAnswersAConfirmation) {
  // Takes the window's rectangle and a picture before and after the changes. In between it
  // switches sound, palette and monster names, and two clicks on Larger bring the scale from 100
  // to 150. AutoAttack is left alone, so the second run can show that an untouched setting stays
  // as it was.
  Finished first = Play("first", "wait-world 60\nframes 10\n"
                                 "expect-shown UIPopupNew/Panel yes\nclick UIPopupNew/Panel/OK\n"
                                 "key Escape\nframes 2\nexpect-shown ShellCanvas/GameMenu yes\n"
                                 "click ShellCanvas/GameMenu/Settings\nframes 2\nexpect-shown UISettings/Panel yes\n"
                                 "print-rect UISettings/Panel\nscreenshot " + Shot("settings_100") + "\nframes 2\n"
                                 "click UISettings/Panel/Sound/Switch\nclick UISettings/Panel/Palette/Switch\n"
                                 "click UISettings/Panel/MonsterNames/Switch\n"
                                 "click UISettings/Panel/InterfaceScale/Larger\nframes 2\n"
                                 "click UISettings/Panel/InterfaceScale/Larger\nframes 3\n"
                                 "print-rect UISettings/Panel\nscreenshot " + Shot("settings_150") + "\nframes 2\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.output << "\n" << server_->output();
  ASSERT_EQ(first.output.find("script failed"), std::string::npos) << first.output;

  // The window grew by half: as the client placed it, and as the pixels show it.
  const auto rects = RectsIn(first.output, "UISettings/Panel");
  // One rectangle for each print-rect in the script; the indexing below depends on both being
  // there.
  ASSERT_EQ(rects.size(), 2u) << first.output;
  // Two pixels of slack allow for rounding: a panel 401 wide should become 601.5.
  EXPECT_NEAR(rects[1].w, rects[0].w * 1.5, 2.0);
  EXPECT_NEAR(rects[1].h, rects[0].h * 1.5, 2.0);
  const Color32 border = UISkin::ColorsOf(UISkin::Palette::Standard).windowBorder.toColor32();
  // The palette was switched between the two pictures, so the second border has to be looked for
  // in the other palette's colour.
  const Color32 safeBorder = UISkin::ColorsOf(UISkin::Palette::ColourBlindSafe).windowBorder.toColor32();
  // Along the middle row of the window, its left and right borders.
  const auto before = ColourSpan(Screenshot::LoadPng(Shot("settings_100")), border, rects[0].y + rects[0].h / 2);
  const auto after = ColourSpan(Screenshot::LoadPng(Shot("settings_150")), safeBorder, rects[1].y + rects[1].h / 2);
  ASSERT_GT(before.second, before.first) << "the settings window's border is on screen";
  EXPECT_NEAR(after.second - after.first, (before.second - before.first) * 1.5, 6.0)
      << "drawn in the colour-blind-safe palette, half as wide again";

  // The choices are in the preferences file, and the next start finds them.
  const auto prefs = nlohmann::json::parse(ReadAll(dir_ / "prefs.json"));
  // The default of -1 is a value no setting here uses, so a missing key fails instead of passing
  // for 0.
  EXPECT_EQ(prefs.value("Sound", -1), 0);
  EXPECT_EQ(prefs.value("ColourBlindPalette", -1), 1);
  EXPECT_EQ(prefs.value("ShowMonsterName", -1), 0);
  EXPECT_EQ(prefs.value("InterfaceScale", -1), 150);
  EXPECT_FALSE(prefs.contains("SignInToken")) << "the token stays in the credential store";

  // Starts again on the saved preferences. The greeting must not return, the toggles are printed
  // to be compared below, and leaving through the confirmation dialog has to take the client
  // offline and close the dialog.
  Finished second = Play("second", "wait-world 60\nframes 10\nexpect-shown UIPopupNew/Panel no\n"
                                   "key Escape\nframes 2\nclick ShellCanvas/GameMenu/Settings\nframes 3\n"
                                   "print-toggle UISettings/Panel/Sound\nprint-toggle UISettings/Panel/Palette\n"
                                   "print-toggle UISettings/Panel/MonsterNames\nprint-toggle UISettings/Panel/AutoAttack\n"
                                   "print-rect UISettings/Panel\nclick UISettings/Panel/Close\nframes 2\n"
                                   "expect-shown UISettings/Panel no\n"
                                   "key Escape\nframes 2\nclick ShellCanvas/GameMenu/Quit\nframes 2\n"
                                   "expect-shown UIConfirmation/Panel yes\nscreenshot " + Shot("confirmation") + "\n"
                                   "frames 2\nclick UIConfirmation/Panel/Confirm\nwait-offline 20\n"
                                   "expect-shown UIConfirmation/Panel no\nquit\n");
  ASSERT_EQ(second.exitCode, 0) << second.output << "\n" << server_->output();
  ASSERT_EQ(second.output.find("script failed"), std::string::npos) << second.output;
  for (const char* kept : {"toggle UISettings/Panel/Sound off", "toggle UISettings/Panel/Palette on",
                           "toggle UISettings/Panel/MonsterNames off", "toggle UISettings/Panel/AutoAttack on"}) {
    EXPECT_NE(second.output.find(kept), std::string::npos) << kept << "\n" << second.output;
  }
  const auto restarted = RectsIn(second.output, "UISettings/Panel");
  ASSERT_EQ(restarted.size(), 1u);
  // Compared with rects[1], the panel at 150, not with its first size.
  EXPECT_EQ(restarted[0].w, rects[1].w) << "the interface scale was kept";
}

// A tour of what the shell shows in the world, as a person meets it: the status strip and the
// banner naming the area, the network figures (F3) and their export (F4), the game menu with
// the HUD stepped aside, the keys window, and the server's word to everyone as it closes.
TEST_F(WindowShellTest, TheWorldShowsTheStripTheBannerTheFiguresTheMenusAndTheServersClosingWord) {
  // The script's wait for UISoftPopup/Panel doubles as a signal to the test: the popup appears
  // only once the server closes, and the test closes it when that step shows up in the client's
  // output. Changing that line means changing the search below too.
  const std::string script =
      "wait-world 60\nframes 10\nwait-shown UIPopupNew/Panel 10\nclick UIPopupNew/Panel/OK\n"
      "wait-shown ShellCanvas/ZoneBanner 10\nprint-text ShellCanvas/ZoneBanner/Title\nframes 20\n"
      "expect-shown ShellCanvas/StatusStrip yes\nexpect-shown MarketButtons/OpenStall yes\n"
      "screenshot " + Shot("world") + "\nframes 2\n"
      "key F3\nframes 150\nexpect-shown NetworkOverlay/Panel yes\nprint-text NetworkOverlay/Panel/Figures\n"
      "screenshot " + Shot("overlay") + "\nframes 2\nkey F4\nframes 5\nkey F3\nframes 2\n"
      "expect-shown NetworkOverlay/Panel no\n"
      "key Escape\nframes 3\nexpect-shown ShellCanvas/GameMenu yes\nexpect-shown HUD/Bars no\n"
      "expect-shown SocialButtons no\nexpect-shown MarketButtons/OpenStall no\nexpect-shown GemShopButton/Open no\nscreenshot " + Shot("menu") + "\nframes 2\n"
      "click ShellCanvas/GameMenu/Keys\nframes 3\nexpect-shown UIKeyBindings/Panel yes\n"
      "screenshot " + Shot("keys") + "\nframes 2\nclick UIKeyBindings/Panel/Close\nframes 3\n"
      "expect-shown UIKeyBindings/Panel no\nexpect-shown HUD/Bars yes\nexpect-shown SocialButtons yes\n"
      "wait-shown UISoftPopup/Panel 90\nprint-text UISoftPopup/Panel/Message\n"
      "screenshot " + Shot("farewell") + "\nframes 2\nwait-offline 30\nquit\n";
  const std::string config = (dir_ / "config").string();
  // Set before the thread starts, because the client inherits the environment when it is launched;
  // it is removed only after run.get(), when the client has ended.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);  // the export goes under the test's folder
  // The async policy matters: a deferred task would not start before get(), so the loop below
  // would wait for output from a client that was not yet running. The lambda refers to the local
  // script, so the run has to end before this function does.
  auto run = std::async(std::launch::async, [&] { return Play("tour", script); });
  // Once the client waits for the server's word, the server is told to close.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  // Stops at the marker, when the client ends early, or at the deadline. wait_for is also the
  // pause between two looks at the output, so the loop sleeps up to 100 ms a round. It relies on
  // the client printing a step when it reaches it; a listing of the whole script at the start
  // would close the server too soon.
  while (OutputSoFar().find("wait-shown UISoftPopup/Panel") == std::string::npos &&
         run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < until) {
  }
  // Comes before run.get() because the client is waiting for the closing message; the other way
  // round, the test would sit out the script's own time limit.
  server_->Stop();
  Finished tour = run.get();
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(tour.exitCode, 0) << tour.output << "\n" << server_->output();
  ASSERT_EQ(tour.output.find("script failed"), std::string::npos) << tour.output;
  EXPECT_NE(tour.output.find("text ShellCanvas/ZoneBanner/Title "), std::string::npos) << tour.output;
  EXPECT_NE(tour.output.find("text UISoftPopup/Panel/Message The server is closing. See you soon!"), std::string::npos)
      << tour.output;
  // The figures shown were measured (not the placeholder), and F4 wrote them where the
  // preferences live.
  EXPECT_EQ(tour.output.find("text NetworkOverlay/Panel/Figures measuring..."), std::string::npos) << tour.output;
  std::vector<std::filesystem::path> exports;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "config" / "tessera")) {
    // rfind with position 0 can match only at the start, so this keeps names that begin with
    // "network-".
    if (e.path().filename().string().rfind("network-", 0) == 0) exports.push_back(e.path());
  }
  // F4 is pressed once in the script, so there is one export.
  ASSERT_EQ(exports.size(), 1u);
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // line reports along with the file's path.
  const auto doc = nlohmann::json::parse(ReadAll(exports[0]), nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << exports[0];
  EXPECT_FALSE(doc.empty());
}

}  // namespace
}  // namespace tessera::test
