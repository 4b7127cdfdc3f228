/*
 * Covers the settings window from the player's tap to the stored file and back. The window tests
 * run in the shell fixture with a preferences file of their own, so what one test stores does not
 * reach another. The last test needs no window: it writes a file by hand, starts a bare game on it
 * and checks what the display settings become.
 */
#include "ui/UISettings.hpp"

#include <fstream>

#include "ShellFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "engine/UIScale.hpp"
#include "ui/UISkin.hpp"

namespace tessera::test {
namespace {

// The directory carries the process id, so test runs side by side do not share files. A leftover
// file of the same name is removed, which makes the returned path one where nothing is stored yet.
std::filesystem::path TempPrefs(const std::string& name) {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / (name + ".json");
  std::filesystem::remove(file);
  return file;
}

class SettingsTest : public ShellFixture {
 protected:
  // GoogleTest already knows the current test while its fixture is being constructed, so the
  // test's name can serve as the file name.
  SettingsTest() : ShellFixture(TempPrefs(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
};

TEST_F(SettingsTest, FirstStartHasSoundAndEveryDisplaySwitchOn) {
  UISettings& s = UISettings::Create(scene());
  EnterWorld();
  s.Show();
  Frames(1);
  // Switch 0 is the sound and 1 to 5 are the display switches; all of these start on with nothing
  // stored.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(s.switches[i]->isOn()) << i;
  EXPECT_FALSE(s.switches[6]->isOn()) << "builder";
  EXPECT_FALSE(s.switches[7]->isOn()) << "colour-blind palette";
  EXPECT_EQ(s.interfaceScaleText->text, "100%");
}

TEST_F(SettingsTest, EachSwitchFlipsItsFlagAndStoresItWhereTheNextStartReadsIt) {
  UISettings& s = UISettings::Create(scene());
  EnterWorld();
  s.Show();
  struct Case {
    std::size_t index;
    std::string_view key;  // empty: stored nowhere
    bool (*flag)(Game&);
  };
  const Case cases[] = {{1, UISettings::kShowMonsterName, UISettings::showMonsterName},
                        {2, UISettings::kShowMonsterLevel, UISettings::showMonsterLevel},
                        {3, UISettings::kShowMonsterBuff, UISettings::showMonsterBuff},
                        {4, UISettings::kShowPlayerBuff, UISettings::showPlayerBuff},
                        {5, UISettings::kAutoAttack, UISettings::showAutoAttack},
                        {6, "", UISettings::showBuilder}};
  for (const Case& c : cases) {
    // The flag is compared with its own earlier value, so the same steps serve switches that start
    // on and the builder switch, which starts off.
    const bool before = c.flag(game());
    ASSERT_TRUE(s.switches[c.index]->Click());  // the player's tap on the switch
    EXPECT_EQ(c.flag(game()), !before) << c.index;
    if (!c.key.empty()) {
      // The default of -1 tells a stored 0 from a key that was never written.
      EXPECT_EQ(game().preferences().GetInt(c.key, -1), before ? 0 : 1) << c.key;
    }
  }
  EXPECT_FALSE(game().preferences().HasKey("ShowBuilder"));
  // Mute twice: sound back on, 1 stored; audio paused in between.
  s.switches[0]->Click();
  EXPECT_TRUE(Audio::of(game()).paused());
  EXPECT_EQ(game().preferences().GetInt(UISettings::kSound, -1), 0);
  s.Mute();
  EXPECT_FALSE(Audio::of(game()).paused());
  EXPECT_EQ(game().preferences().GetInt(UISettings::kSound, -1), 1);
  // Everything reached the file, not only memory.
  Preferences reread(game().preferences().file(), game().log());
  EXPECT_EQ(reread.GetInt(UISettings::kShowMonsterName, -1), 0);
  EXPECT_EQ(reread.GetInt(UISettings::kSound, -1), 1);
}

TEST_F(SettingsTest, TheScaleStepsStayInsideTheirRangeAndTheWindowClosesOutsideTheWorld) {
  UISettings& s = UISettings::Create(scene());
  EnterWorld();
  s.Show();
  // Ten steps are more than the range holds, so the result shows the limit: 2.0 at the top, and
  // 0.75 at the bottom for the text below. The limits are stored as whole percentages, 200 and 75.
  for (int i = 0; i < 10; ++i) s.ChangeInterfaceScale(1);
  EXPECT_FLOAT_EQ(UIScale::of(game()).interfaceScale(), 2.0f);
  for (int i = 0; i < 10; ++i) s.ChangeTextScale(-1);
  EXPECT_FLOAT_EQ(UIScale::of(game()).textScale(), 0.75f);
  EXPECT_EQ(game().preferences().GetInt(UISettings::kInterfaceScale), 200);
  EXPECT_EQ(game().preferences().GetInt(UISettings::kTextScale), 75);
  Frames(1);
  EXPECT_EQ(s.interfaceScaleText->text, "200%");
  s.ColourBlindPalette();
  EXPECT_EQ(UISkin::of(game()).palette(), UISkin::Palette::ColourBlindSafe);
  LeaveWorld();
  Frames(1);
  EXPECT_FALSE(s.isOpen());
}

TEST(StoredDisplayPreferences, MissingCorruptAndOutOfRangeValuesFallBackSafely) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file at all
    float interfaceScale, textScale;
    UISkin::Palette palette;
  };
  // Numbers outside the range are clamped, so 10 and -150 become 0.75 and 900 becomes 2.0. Values
  // of the wrong type, and a file that does not parse, give the default 1.0 instead; the 150 in
  // the broken file is not picked up. A palette number of 7 means Standard.
  const Case cases[] = {
      {"no file", nullptr, 1.0f, 1.0f, UISkin::Palette::Standard},
      {"corrupt file", "{\"InterfaceScale\": 150, ", 1.0f, 1.0f, UISkin::Palette::Standard},
      {"in range", R"({"InterfaceScale": 150, "TextScale": 125, "ColourBlindPalette": 1})", 1.5f, 1.25f,
       UISkin::Palette::ColourBlindSafe},
      {"too small and too large", R"({"InterfaceScale": 10, "TextScale": 900})", 0.75f, 2.0f, UISkin::Palette::Standard},
      {"negative and zero", R"({"InterfaceScale": -150, "TextScale": 0, "ColourBlindPalette": 7})", 0.75f, 0.75f,
       UISkin::Palette::Standard},
      {"wrong types", R"({"InterfaceScale": "big", "TextScale": [1], "ColourBlindPalette": {}})", 1.0f, 1.0f,
       UISkin::Palette::Standard},
  };
  for (const Case& c : cases) {
    // The distance of c from the start of the array is its index, which gives each case a file of
    // its own.
    const auto file = TempPrefs(std::string("display_") + std::to_string(&c - cases));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the game opens the file.
    if (c.file != nullptr) std::ofstream(file) << c.file;
    Game game(GameOptions{.name = "prefs", .preferencesFile = file});
    UISettings::LoadDisplayPreferences(game);
    EXPECT_FLOAT_EQ(UIScale::of(game).interfaceScale(), c.interfaceScale) << c.name;
    EXPECT_FLOAT_EQ(UIScale::of(game).textScale(), c.textScale) << c.name;
    EXPECT_EQ(UISkin::of(game).palette(), c.palette) << c.name;
  }
}

}  // namespace
}  // namespace tessera::test
