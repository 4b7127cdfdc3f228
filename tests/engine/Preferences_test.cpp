/*
 * Saves settings to a JSON file, loads them back and feeds the loader damaged or unsuitable
 * content. The fixture gives a test its own empty directory and a Log whose captured text can be
 * searched. Values live in memory until Save, and a second Preferences on the same path shows what
 * reached the disk.
 */
#include "engine/Preferences.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.hpp"

namespace tessera {
namespace {
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart, and remove_all clears what a crashed run
    // with the same name may have left.
    dir_ = fs::temp_directory_path() / ("tessera-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "preferences.json";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  fs::path dir_;
  fs::path file_;
  Log log_{"prefs-test"};
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndReload) {
  {
    Preferences p(file_, log_);
    p.SetInt("ZoomGUI", 3);
    p.SetFloat("Volume", 0.25f);
    p.SetString("LastServer", "Europe \xC3\xA9");
    EXPECT_TRUE(p.Save());
  }
  Preferences p(file_, log_);
  EXPECT_EQ(p.GetInt("ZoomGUI"), 3);
  EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(p.GetString("LastServer"), "Europe \xC3\xA9");
  EXPECT_EQ(p.GetInt("Volume", -1), -1) << "a float is not read as an int";
  EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
  p.DeleteKey("ZoomGUI");
  EXPECT_FALSE(p.HasKey("ZoomGUI"));
}

TEST_F(PreferencesTest, BrokenFilesReadAsEmptyAndAreKeptAside) {
  const std::string cases[] = {
      "{\"ZoomGUI\": 3",      // half written
      "[1, 2, 3]",            // not an object
      std::string("\0\0\xff", 3),  // garbage
  };
  for (const auto& text : cases) {
    write(text);
    log_.clearCapture();
    Preferences p(file_, log_);
    EXPECT_FALSE(p.HasKey("ZoomGUI"));
    EXPECT_TRUE(log_.contains("ignored")) << text;
    EXPECT_TRUE(fs::exists(file_.string() + ".corrupt"));
    p.SetInt("ZoomGUI", 1);
    EXPECT_TRUE(p.Save());
    // Otherwise the next case would find this copy and pass without having made its own.
    fs::remove(file_.string() + ".corrupt");
  }
}

TEST_F(PreferencesTest, ValuesOfOtherKindsAreDroppedAndLeftoverTempFilesIgnored) {
  write(R"({"a": 1, "b": [1], "c": {"x": 1}, "d": "s", "e": null, "f": 1.5})");
  // The complete file says 1 and the leftover says 99, so reading 1 below shows which one was
  // loaded.
  std::ofstream(file_.string() + ".tmp") << "{\"a\": 99}";
  Preferences p(file_, log_);
  EXPECT_EQ(p.GetInt("a"), 1);
  EXPECT_FALSE(p.HasKey("b"));
  EXPECT_FALSE(p.HasKey("c"));
  EXPECT_FALSE(p.HasKey("e"));
  EXPECT_EQ(p.GetString("d"), "s");
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 1.5f);
}

TEST_F(PreferencesTest, NumbersOutsideTheirTypesRangeReadAsTheFallback) {
  // A plain cast to 32 bits would turn 4294967296, which is 2^32, into 0 and hide the error. The
  // low value is one below the smallest int and the max value is exactly the largest. A float ends
  // near 3.4e38, so 3.0e38 still fits and 1e300 does not.
  write(R"({"huge": 18446744073709551615, "big": 4294967296, "low": -2147483649, "max": 2147483647,
            "far": 1e300, "farDown": -1e300, "near": 3.0e38})");
  Preferences p(file_, log_);
  EXPECT_EQ(p.GetInt("huge", 7), 7);
  EXPECT_EQ(p.GetInt("big", 7), 7);
  EXPECT_EQ(p.GetInt("low", 7), 7);
  EXPECT_EQ(p.GetInt("max", 7), 2147483647);
  EXPECT_EQ(p.GetFloat("far", 0.5f), 0.5f);
  EXPECT_EQ(p.GetFloat("farDown", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(p.GetFloat("near", 0.5f), 3.0e38f);
}

TEST_F(PreferencesTest, SaveReplacesTheFileAtomicallyAndOnlyForItsOwner) {
  Preferences p(file_, log_);
  p.SetInt("x", 1);
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
  // Masks out the owner's bits; what remains must be empty, so neither group nor others may read
  // the file.
  auto perms = fs::status(file_).permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(PreferencesTest, InMemoryPreferencesNeverTouchDisk) {
  // An empty path means there is no file behind the object, and Save then succeeds without
  // writing.
  Preferences p({}, log_);
  p.SetInt("x", 1);
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(p.GetInt("x"), 1);
}

}  // namespace
}  // namespace tessera
