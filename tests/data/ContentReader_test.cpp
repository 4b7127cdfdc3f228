/*
 * Checks the typed reader that item and skill templates would use to take fields from one JSON
 * entry. Each read names a field and returns its value or a default; a bad value also appends one
 * error line, while an absent field does not. Fields nobody asked for are found at the end, so the
 * reader has to see the reads first.
 */
#include <gtest/gtest.h>

#include "data/ContentEntry.hpp"
#include "data/ContentReader.hpp"

namespace tessera {
namespace {

// Builds the entry directly from JSON text, without the file parser. The text must be valid, since
// nlohmann's parse throws otherwise.
ContentEntry Entry(const char* json) {
  ContentEntry e;
  e.file = "items/f.json";
  e.name = "Sword1";
  e.kind = "WeaponItem";
  e.fields = nlohmann::json::parse(json);
  return e;
}

TEST(ContentReader, WrongTypesAndRangesGiveDefaultAndOneErrorLine) {
  const auto entry = Entry(R"({"i": "7", "b": 1, "u8": 256, "i8": -129, "l": 1.5, "f": "x", "s": 3,
                               "v": [1], "c": [0, 2, 0], "e": "Huge", "u32": -1})");
  std::vector<std::string> errors;
  ContentReader r(entry, "Sword1", errors);
  EXPECT_EQ(r.Int32("i", 4), 4);
  EXPECT_EQ(r.Bool("b", false), false);
  // 256 is one past the limit and gives the default 9; it is neither clamped to 255 nor wrapped to
  // 0.
  EXPECT_EQ(r.UInt8("u8", 9), 9);
  EXPECT_EQ(r.Int8("i8", -1), -1);
  // A fraction is refused, not truncated to 1.
  EXPECT_EQ(r.Int64("l", 2), 2);
  EXPECT_EQ(r.Float("f", 0.5f), 0.5f);
  EXPECT_EQ(r.String("s", "d"), "d");
  EXPECT_EQ(r.Vec2("v", {1, 2}), (Vector2{1, 2}));
  // One channel outside 0 to 1 rejects the whole colour, and the default is white.
  EXPECT_EQ(r.Colour("c"), Color::white());
  // Enum returns a position in the given list of names, so the default 1 stands for "Rare".
  EXPECT_EQ(r.Enum("e", {"Basic", "Rare"}, 1), 1);
  EXPECT_EQ(r.UInt32("u32", 3), 3u);
  const std::vector<std::string> expected = {
      "items/f.json: entry 'Sword1': field 'i': expected an integer",
      "items/f.json: entry 'Sword1': field 'b': expected true or false",
      "items/f.json: entry 'Sword1': field 'u8': out of range [0, 255]",
      "items/f.json: entry 'Sword1': field 'i8': out of range [-128, 127]",
      "items/f.json: entry 'Sword1': field 'l': expected an integer",
      "items/f.json: entry 'Sword1': field 'f': expected a number",
      "items/f.json: entry 'Sword1': field 's': expected a string",
      "items/f.json: entry 'Sword1': field 'v': expected [x, y]",
      "items/f.json: entry 'Sword1': field 'c': channels must lie in [0, 1]",
      "items/f.json: entry 'Sword1': field 'e': expected one of Basic, Rare",
      "items/f.json: entry 'Sword1': field 'u32': out of range [0, 4294967295]",
  };
  // Errors are compared in order, so this list must follow the order of the reads above.
  EXPECT_EQ(errors, expected);
}

TEST(ContentReader, ReadsValuesAndReportsUnknownFields) {
  const auto entry = Entry(R"({"name": "Sword1", "kind": "WeaponItem", "level": 3000000000, "big": 9007199254740993,
                               "pos": [1.5, -2], "colour": [0.5, 0.25, 1], "typo": 1})");
  std::vector<std::string> errors;
  ContentReader r(entry, "Sword1", errors);
  // 3000000000 does not fit a signed 32-bit integer, and 9007199254740993 is 2^53 + 1, which a
  // double cannot hold; both would change if read through the wrong type.
  EXPECT_EQ(r.UInt32("level", 0), 3000000000u);
  EXPECT_EQ(r.Int64("big", 0), 9007199254740993);
  EXPECT_EQ(r.Vec2("pos"), (Vector2{1.5f, -2.0f}));
  // Three channels are enough: alpha becomes 1.
  EXPECT_EQ(r.Colour("colour"), (Color{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(r.Int32("absent", 12), 12);
  // Call this after the last read, because a field counts as known once it has been asked for.
  // "name" and "kind" are accepted without a read.
  r.ReportUnknownFields();
  EXPECT_EQ(errors, std::vector<std::string>{"items/f.json: entry 'Sword1': field 'typo': unknown field"});
}

TEST(ContentReader, NestedObjectsNameTheirPath) {
  const auto entry = Entry(R"({"list": [{"item": "A", "chance": "x"}, 4, {"oops": 1}], "curve": {"baseValue": true}})");
  std::vector<std::string> errors;
  // The messages use the name given here, "Box", not the entry's own "Sword1".
  ContentReader r(entry, "Box", errors);
  int seen = 0;
  // The callback runs for the two objects; the 4 between them is reported and skipped but still
  // counts for the index, so the last one is list[2]. Unknown fields of nested objects are
  // reported without an explicit call.
  r.Objects("list", [&](ContentReader& e) {
    ++seen;
    e.String("item");
    e.Float("chance", 0.0f);
  });
  r.Object("curve", [](ContentReader& c) { c.Int32("baseValue", 0); });
  EXPECT_EQ(seen, 2);
  const std::vector<std::string> expected = {
      "items/f.json: entry 'Box': field 'list[0].chance': expected a number",
      "items/f.json: entry 'Box': field 'list[1]': expected an object",
      "items/f.json: entry 'Box': field 'list[2].oops': unknown field",
      "items/f.json: entry 'Box': field 'curve.baseValue': expected an integer",
  };
  EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace tessera
