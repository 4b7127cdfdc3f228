/*
 * Checks that the opener records and logs the URLs it accepts, refuses the rest, and hands a URL
 * to an external program only when told to. A small shell script stands in for the system's opener
 * and writes down the arguments it received.
 */
#include "platform/LocalUrlOpener.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/Log.hpp"
#include "platform/TempFolder.hpp"

namespace tessera {
namespace {

TEST(LocalUrlOpener, RecordsAndLogsWithoutLaunchingByDefault) {
  Log log("test");
  LocalUrlOpener opener({}, log);
  EXPECT_TRUE(opener.Open("https://example.org/terms?token=s3cret#top"));
  ASSERT_EQ(opener.opened().size(), 1u);
  EXPECT_EQ(opener.opened()[0], "https://example.org/terms?token=s3cret#top");
  // The log line is cut at the question mark, so a token in the query stays out of the log, while
  // opened() keeps the full text.
  EXPECT_TRUE(log.contains("Open URL: https://example.org/terms?..."));
  EXPECT_FALSE(log.contains("s3cret"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", ""}) {
    EXPECT_FALSE(opener.Open(bad)) << bad;
  }
  EXPECT_EQ(opener.opened().size(), 1u);
}

TEST(LocalUrlOpener, LaunchesTheOpenerWithTheUrlAsOneArgument) {
  test::TempFolder folder;
  const auto script = folder / "opener.sh";
  const auto out = folder / "args.txt";
  // Writes the argument count and the first argument to a temporary name and then renames it. The
  // file the test waits for thus appears only when it is complete.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
                        << out.string() << ".tmp' '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0700);
  Log log("test");
  LocalUrlOpener opener({.openExternally = true, .program = script.string()}, log);
  // Full of characters a shell would act on: had one read this URL, touch would create the two
  // pwned files. ${IFS} takes the place of spaces, because a URL with a space is refused.
  const std::string url = "https://example.org/x?a=1;touch${IFS}" + (folder / "pwned").string() +
                          "&b=$(touch${IFS}" + (folder / "pwned2").string() + ")`id`'\"";
  ASSERT_TRUE(opener.Open(url));
  // Open does not wait for the program to end, so the test looks for its output for up to 500
  // times 10 ms, about five seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(out);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, url);
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned2"));
}

// The failed start has to be known before Open returns, since the caller learns of it from the
// return value.
TEST(LocalUrlOpener, MissingOpenerProgramIsAFailureNotACrash) {
  Log log("test");
  LocalUrlOpener opener({.openExternally = true, .program = "/nonexistent/opener"}, log);
  EXPECT_FALSE(opener.Open("https://example.org/"));
  EXPECT_TRUE(log.contains("cannot start"));
}

}  // namespace
}  // namespace tessera
