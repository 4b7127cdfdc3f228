/*
 * Pins the wire format of NetworkWriter byte by byte, along with its behaviour on bad input. A
 * table of small write callbacks is run through a helper and compared with literal bytes, so a
 * failure there means the format has changed for every peer. The remaining tests check that a
 * refused string or record leaves the position where it was, and that patching stays inside the
 * written data.
 */
#include "netcode/NetworkWriter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tessera {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every call uses a fresh writer, so the expected bytes start at offset zero and cases cannot
// affect each other.
Bytes Written(const std::function<void(NetworkWriter&)>& write) {
  NetworkWriter w;
  write(w);
  return w.ToVector();
}

TEST(NetworkWriter, PrimitivesAreLittleEndianByteForByte) {
  struct Case {
    const char* name;
    std::function<void(NetworkWriter&)> write;
    Bytes expected;
  };
  // Length prefixes differ by kind. Strings use 16 bits and byte blocks 32 bits, both storing
  // length plus one so that 0 can mean null: the three UTF-8 bytes give 4, and {9, 8} gives 3.
  // Arrays store the plain count and use all ones for null. In a GUID the first three groups are
  // byte-swapped, while the last eight bytes keep their order.
  const Case cases[] = {
      {"byte", [](NetworkWriter& w) { w.WriteByte(0xAB); }, {0xAB}},
      {"sbyte", [](NetworkWriter& w) { w.WriteSByte(-2); }, {0xFE}},
      {"bool true", [](NetworkWriter& w) { w.WriteBool(true); }, {0x01}},
      {"bool false", [](NetworkWriter& w) { w.WriteBool(false); }, {0x00}},
      {"short", [](NetworkWriter& w) { w.WriteShort(-2); }, {0xFE, 0xFF}},
      {"ushort", [](NetworkWriter& w) { w.WriteUShort(0x1234); }, {0x34, 0x12}},
      {"int", [](NetworkWriter& w) { w.WriteInt(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
      {"uint above 2^31", [](NetworkWriter& w) { w.WriteUInt(0x80000001u); }, {0x01, 0x00, 0x00, 0x80}},
      {"long", [](NetworkWriter& w) { w.WriteLong(-1); }, Bytes(8, 0xFF)},
      {"ulong", [](NetworkWriter& w) { w.WriteULong(0x0102030405060708ull); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"float", [](NetworkWriter& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"double -1", [](NetworkWriter& w) { w.WriteDouble(-1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}},
      {"vector2", [](NetworkWriter& w) { w.WriteVector2({1.0f, -2.0f}); }, {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}},
      {"quaternion identity", [](NetworkWriter& w) { w.WriteQuaternion(Quaternion::identity()); },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
      {"guid mixed-endian", [](NetworkWriter& w) { w.WriteGuid(*Guid::Parse("00112233-4455-6677-8899-aabbccddeeff")); },
       {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {"null string", [](NetworkWriter& w) { w.WriteNullString(); }, {0x00, 0x00}},
      {"empty string", [](NetworkWriter& w) { w.WriteString(""); }, {0x01, 0x00}},
      {"utf-8 string", [](NetworkWriter& w) { w.WriteString("a\xC3\xA9"); }, {0x04, 0x00, 'a', 0xC3, 0xA9}},
      {"null byte block", [](NetworkWriter& w) { w.WriteNullBytes(); }, {0, 0, 0, 0}},
      {"empty byte block", [](NetworkWriter& w) { w.WriteBytesAndSize({}); }, {1, 0, 0, 0}},
      {"byte block", [](NetworkWriter& w) { w.WriteBytesAndSize(Bytes{9, 8}); }, {3, 0, 0, 0, 9, 8}},
      {"null array", [](NetworkWriter& w) { w.WriteNullableArray<std::uint32_t>(std::nullopt); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"empty array", [](NetworkWriter& w) { w.WriteArray(std::vector<std::uint32_t>{}); }, {0, 0, 0, 0}},
      {"uint array", [](NetworkWriter& w) { w.Write(std::vector<std::uint32_t>{5}); }, {1, 0, 0, 0, 5, 0, 0, 0}},
      {"enumeration by its width", [](NetworkWriter& w) {
         // The underlying type is one byte wide, so the value 7 takes one byte rather than the
         // four of an int.
         enum class E : std::uint8_t { A = 7 };
         w.Write(E::A);
       }, {7}},
      {"entity reference none", [](NetworkWriter& w) { w.Write(static_cast<const NetworkIdentity*>(nullptr)); }, {0, 0, 0, 0}},
  };
  // EXPECT keeps the loop going after a mismatch, and the case name tells which entry failed.
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;
}

TEST(NetworkWriter, StringAtTheLimitFailsWithItsLengthAndWritesNothing) {
  NetworkWriter w;
  // A leading byte puts the string at a nonzero offset, so a failed write that reset the buffer
  // would be noticed.
  w.WriteByte(1);
  // The limit of 32768 is exclusive: 32767 bytes is the longest string accepted.
  std::string longest(NetworkWriter::kMaxStringLength - 1, 'x');
  w.WriteString(longest);
  // One leading byte, two bytes of length prefix and 32767 characters give 32770.
  EXPECT_EQ(w.position(), 1 + 2 + longest.size());
  std::size_t before = w.position();
  try {
    w.WriteString(std::string(NetworkWriter::kMaxStringLength, 'x'));
    FAIL() << "a string of 32768 bytes must not be written";
  } catch (const NetworkError& e) {
    EXPECT_STREQ(e.what(), "NetworkWriter.Write(string) too long: 32768. Limit: 32768");
  }
  // Checks that the length is rejected before the prefix goes out, as a stray prefix would shift
  // everything written after it.
  EXPECT_EQ(w.position(), before);
}

TEST(NetworkWriter, PatchIntRewritesInPlaceAndRefusesOutsideTheBuffer) {
  NetworkWriter w;
  // Writes a placeholder that is filled in later, as with a size known only once the payload is
  // written.
  w.WriteInt(0);
  w.WriteByte(5);
  w.PatchInt(0, 0x11223344);
  EXPECT_EQ(w.ToVector(), (Bytes{0x44, 0x33, 0x22, 0x11, 5}));
  // The buffer holds 5 bytes, and an int at offset 2 would need bytes 2 to 5, one past the end.
  EXPECT_THROW(w.PatchInt(2, 1), NetworkError);
}

TEST(NetworkWriter, UnregisteredRecordTypeFailsInsteadOfWritingGarbage) {
  struct Unknown {};
  NetworkWriter w;
  // Writing a type without a registered writer compiles, so the mistake has to surface as an
  // exception at run time.
  EXPECT_THROW(w.Write(Unknown{}), NetworkError);
  EXPECT_EQ(w.position(), 0u);
}

}  // namespace
}  // namespace tessera
