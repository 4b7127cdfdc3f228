/*
 * Checks that recorded batches can be read back, that damaged or foreign files are handled, and
 * that secrets are wiped from a batch. The file tests write a temporary file, read it with Read
 * and remove it at the end. A cut last record costs only that record, while a bad header, size or
 * time refuses the whole file with an error text.
 */
#include "ui/SessionRecording.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace tessera {
namespace {

// The process id in the name keeps test runs side by side from sharing a file.
std::filesystem::path Temp(const char* name) {
  return std::filesystem::path(::testing::TempDir()) / (std::string(name) + std::to_string(::getpid()) + ".rec");
}

TEST(SessionRecording, BatchesComeBackAsWrittenAndACutShortTailIsDropped) {
  const auto file = Temp("roundtrip");
  {
    // The block ends the recording's life before the file is read.
    SessionRecording rec;
    ASSERT_TRUE(rec.Open(file, nullptr));
    rec.Append(0.0, std::vector<std::uint8_t>{1, 2, 3});
    // An empty batch is a record like the others and must not be skipped or taken for the end.
    rec.Append(0.5, std::vector<std::uint8_t>{});
    rec.Append(1.25, std::vector<std::uint8_t>(3000, 7));
  }
  auto batches = SessionRecording::Read(file, nullptr);
  ASSERT_TRUE(batches);
  ASSERT_EQ(batches->size(), 3u);
  EXPECT_EQ((*batches)[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ((*batches)[1].time, 0.5);
  EXPECT_EQ((*batches)[2].bytes.size(), 3000u);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none) << "a recording is the player's own";
  // The writer died in the middle of the last record: everything before it is kept.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
  batches = SessionRecording::Read(file, nullptr);
  ASSERT_TRUE(batches);
  EXPECT_EQ(batches->size(), 2u);
  std::filesystem::remove(file);
}

TEST(SessionRecording, FilesThatAreNotRecordingsOrLieAboutSizesAreRefused) {
  const auto file = Temp("bad");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The magic is followed by a time of eight zero bytes and a size of 0x7fffffff, lowest byte
  // first, with no data behind it.
  std::string huge = std::string(SessionRecording::kMagic, 8) + std::string(8, '\0') + std::string("\xff\xff\xff\x7f", 4);
  std::string backwards = std::string(SessionRecording::kMagic, 8);
  for (double t : {2.0, 1.0}) {
    // A record starts with 8 bytes of time and 4 of size. The size stays 0 here, so the second
    // record follows at once, with the earlier time 1.0.
    std::string rec(12, '\0');
    std::memcpy(rec.data(), &t, 8);
    backwards += rec;
  }
  for (const Case& c : {Case{"empty", ""}, Case{"another file", "PNG\r\n\x1a\nxxxx"}, Case{"a batch of 2 GB", huge},
                        Case{"times going backwards", backwards}}) {
    // The stream is a temporary, so the file is written and closed before Read opens it, and the
    // case before is replaced.
    std::ofstream(file, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_FALSE(SessionRecording::Read(file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::filesystem::remove(file);
}

TEST(SessionRecording, SecretsAreOverwrittenInPlaceAndTheRestIsKept) {
  const std::string token = "tok-1234567890";
  // The token stands in the text twice, so wiping the first place alone is not enough.
  std::string text = "\x05\x01" + token + "tail" + token;
  std::vector<std::uint8_t> batch(text.begin(), text.end());
  SessionRecording::Scrub(batch, {token, "", "ab"});
  const std::string scrubbed(batch.begin(), batch.end());
  EXPECT_EQ(scrubbed.find(token), std::string::npos);
  EXPECT_EQ(scrubbed.size(), text.size()) << "the batch keeps its layout";
  EXPECT_EQ(scrubbed.substr(0, 2), "\x05\x01");
  EXPECT_NE(scrubbed.find("tail"), std::string::npos);
}

}  // namespace
}  // namespace tessera
