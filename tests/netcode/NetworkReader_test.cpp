/*
 * Checks that NetworkReader gives back what NetworkWriter wrote and that malformed bytes end in a
 * NetworkError with a telling text. The data carries no type marks, so the reads have to follow
 * the writes in type and order. Strings and arrays carry a prefix that is checked before their
 * content is read, and strings must also be valid UTF-8. The last tests cover references read
 * without an object table and the text form of Guid.
 */
#include "netcode/NetworkReader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace tessera {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(NetworkReader, ReadsBackWhatTheWriterWrote) {
  NetworkWriter w;
  w.WriteByte(200);
  w.WriteSByte(-100);
  w.WriteShort(-30000);
  w.WriteUShort(60000);
  // The extremes of each signed and unsigned type would show a lost sign or a cut byte.
  w.WriteInt(std::numeric_limits<std::int32_t>::min());
  w.WriteUInt(4000000000u);
  w.WriteLong(std::numeric_limits<std::int64_t>::min());
  w.WriteULong(std::numeric_limits<std::uint64_t>::max());
  w.WriteFloat(-0.0f);
  w.WriteDouble(-1.0);
  // A null string, an empty string and a text are written one after another, because the format
  // keeps null and empty apart.
  w.WriteNullString();
  w.WriteString("");
  w.WriteString("h\xC3\xA9llo");
  w.WriteVector3({1, 2, 3});
  // Likewise for arrays: null and empty are different values and must come back as such.
  w.WriteNullableArray<std::uint32_t>(std::nullopt);
  w.WriteArray(std::vector<std::uint32_t>{});
  w.WriteArray(std::vector<std::uint32_t>{1, 2});

  NetworkReader r(w.data());
  EXPECT_EQ(r.ReadByte(), 200);
  EXPECT_EQ(r.ReadSByte(), -100);
  EXPECT_EQ(r.ReadShort(), -30000);
  EXPECT_EQ(r.ReadUShort(), 60000);
  EXPECT_EQ(r.ReadInt(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(r.ReadUInt(), 4000000000u);
  EXPECT_EQ(r.ReadLong(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.ReadULong(), std::numeric_limits<std::uint64_t>::max());
  // -0.0f compares equal to 0.0f, so only the sign bit can show that it survived.
  EXPECT_TRUE(std::signbit(r.ReadFloat()));
  EXPECT_EQ(r.ReadDouble(), -1.0);
  EXPECT_EQ(r.ReadNullableString(), std::nullopt);
  EXPECT_EQ(r.ReadNullableString(), std::optional<std::string>(""));
  EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
  EXPECT_EQ(r.ReadVector3(), (Vector3{1, 2, 3}));
  EXPECT_EQ(r.ReadNullableArray<std::uint32_t>(), std::nullopt);
  EXPECT_EQ(r.ReadNullableArray<std::uint32_t>(), std::optional<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{}));
  EXPECT_EQ(r.Read<std::vector<std::uint32_t>>(), (std::vector<std::uint32_t>{1, 2}));
  // Nothing left over means that each read consumed exactly the bytes its write produced.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(NetworkReader, AnyNonZeroByteIsTrueAndDoubleBitPatternsSurvive) {
  Bytes bytes{0x02, 0xFF, 0x00};
  NetworkReader r(bytes);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_TRUE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());

  std::uint64_t nanBits = 0x7FF8DEADBEEF0001ull;
  double nan;
  std::memcpy(&nan, &nanBits, 8);
  NetworkWriter w;
  w.WriteDouble(nan);
  NetworkReader r2(w.data());
  double back = r2.ReadDouble();
  std::uint64_t backBits;
  std::memcpy(&backBits, &back, 8);
  // A NaN is unequal even to itself, so the bits are compared. The payload bits must survive as
  // well, not just the fact that it is a NaN.
  EXPECT_EQ(backBits, nanBits);
}

TEST(NetworkReader, MalformedInputFailsCleanlyWithItsReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(NetworkReader&)> read;
    const char* expected;  // a fragment of the error text
  };
  auto readString = [](NetworkReader& r) { r.ReadString(); };
  auto readUIntArray = [](NetworkReader& r) { r.Read<std::vector<std::uint32_t>>(); };
  // A string prefix is the length plus one, lowest byte first: {0x01, 0x80} is 32769, so length
  // 32768, which is already refused, and the longest string accepted is 32767 bytes. {0x05, 0x00}
  // asks for 4 bytes where 2 are left. An array count is signed, and only counts below -1 are
  // refused as negative. A count of 5 with 4 bytes left fails before any element is read, since it
  // exceeds the number of bytes.
  const Case cases[] = {
      {"int from three bytes", {1, 2, 3}, [](NetworkReader& r) { r.ReadInt(); }, "Read past the end of the data"},
      {"empty data", {}, [](NetworkReader& r) { r.ReadByte(); }, "Read past the end of the data"},
      {"string prefix above 32768", {0x01, 0x80}, readString, "ReadString too long: 32768. Limit is: 32768"},
      {"string prefix at maximum", {0xFF, 0xFF}, readString, "ReadString too long: 65534. Limit is: 32768"},
      {"string shorter than its prefix", {0x05, 0x00, 'a', 'b'}, readString, "Read past the end of the data"},
      {"invalid utf-8 continuation", {0x03, 0x00, 0xC3, 0x28}, readString, "malformed UTF-8"},
      {"overlong utf-8", {0x03, 0x00, 0xC0, 0x80}, readString, "malformed UTF-8"},
      {"utf-8 surrogate", {0x04, 0x00, 0xED, 0xA0, 0x80}, readString, "malformed UTF-8"},
      {"truncated utf-8 sequence", {0x02, 0x00, 0xE2}, readString, "malformed UTF-8"},
      {"array count below -1", {0xFE, 0xFF, 0xFF, 0xFF}, readUIntArray, "Received array with a negative count: -2"},
      {"array count beyond the bytes left", {5, 0, 0, 0, 1, 2, 3, 4}, readUIntArray, "Received array that is too large: 5"},
      // Passes the count check (2 <= 4 bytes left) but its elements need 8 bytes.
      {"array elements beyond the data", {2, 0, 0, 0, 1, 0, 0, 0}, readUIntArray, "Read past the end of the data"},
      {"byte block beyond the data", {9, 0, 0, 0, 1}, [](NetworkReader& r) { r.ReadBytesAndSize(); },
       "Read past the end of the data"},
      {"huge byte block prefix", {0xFF, 0xFF, 0xFF, 0xFF}, [](NetworkReader& r) { r.ReadBytesAndSize(); },
       "Read past the end of the data"},
      {"unregistered record", {1}, [](NetworkReader& r) {
         // A type local to this function, so no reader can have been registered for it elsewhere.
         struct Unknown {};
         r.Read<Unknown>();
       }, "no network reader registered"},
  };
  for (const Case& c : cases) {
    NetworkReader r(c.bytes);
    try {
      c.read(r);
      // Reached only when the read did not throw. Just NetworkError is caught, so an exception of
      // another type also fails the test.
      ADD_FAILURE() << c.name << ": read succeeded";
    } catch (const NetworkError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Plain ASCII is checked eight bytes at a time; what follows the first other byte still gets
// the full check, wherever it falls against those eight-byte steps.
TEST(NetworkReader, Utf8CheckHoldsAfterALongAsciiRun) {
  const std::string ascii = "abcdefghijklmnopq";  // 17 bytes
  // The places where the other byte begins: at the very start, just before, on and just after the
  // first eight-byte step, then on and just after the second.
  for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{16}, std::size_t{17}}) {
    // Two valid tails, of two and three bytes, then a lead byte without its continuation, an
    // overlong form, a surrogate and a sequence cut off at the end of the text.
    for (auto [tail, valid] : {std::pair<const char*, bool>{"\xC3\xA9z", true}, {"\xE2\x82\xAC", true},
                               {"\xC3(", false}, {"\xC0\x80", false}, {"\xED\xA0\x80", false}, {"\xF0\x9F", false}}) {
      std::string text = ascii.substr(0, at) + tail;
      NetworkWriter w;
      // The writer takes malformed text as it is; the check happens on reading.
      w.WriteString(text);
      NetworkReader r(w.data());
      if (valid) {
        EXPECT_EQ(r.ReadString(), text) << "at " << at;
      } else {
        EXPECT_THROW(r.ReadString(), NetworkError) << "at " << at << " tail " << tail;
      }
    }
  }
}

TEST(NetworkReader, EntityReferencesResolveToNothingWithoutTheObject) {
  // Two 4-byte net ids, 7 and 0. The first names an object that cannot be looked up without a
  // table, and both read as null instead of throwing.
  Bytes bytes{7, 0, 0, 0, 0, 0, 0, 0};
  NetworkReader r(bytes);  // no spawned objects at all
  EXPECT_EQ(r.Read<NetworkIdentity*>(), nullptr);
  EXPECT_EQ(r.Read<GameObject*>(), nullptr);
}

TEST(Guid, ParsesAndPrintsTheStandardTextForm) {
  // Braces and capital digits are accepted on input, while printing gives lower case without
  // braces.
  auto g = Guid::Parse("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->ToString(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
  // Refused in turn: one digit short, a wrong separator, and a letter that is not a hex digit.
  EXPECT_FALSE(Guid::Parse("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f").has_value());
  EXPECT_FALSE(Guid::Parse("0f1e2d3c+4b5a-6978-8796-a5b4c3d2e1f0").has_value());
  EXPECT_FALSE(Guid::Parse("zf1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0").has_value());
  EXPECT_TRUE(Guid{}.empty());
}

}  // namespace
}  // namespace tessera
