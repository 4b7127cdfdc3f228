#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

struct ContentEntry;

// Reads the typed fields of one content entry (or of one object nested in it). A missing field
// gives the default; a field of the wrong type or out of range gives the default too and adds
//   "<file>: entry '<name>': field '<field>': <problem>"
// to the error list. Nothing here throws.
class ContentReader {
 public:
  ContentReader(const ContentEntry& entry, std::string name, std::vector<std::string>& errors);

  const std::string& file() const { return file_; }
  const std::string& name() const { return name_; }

  bool Has(std::string_view field) const;
  std::int8_t Int8(std::string_view field, std::int8_t fallback);
  std::uint8_t UInt8(std::string_view field, std::uint8_t fallback);
  std::int32_t Int32(std::string_view field, std::int32_t fallback);
  std::uint32_t UInt32(std::string_view field, std::uint32_t fallback);
  std::int64_t Int64(std::string_view field, std::int64_t fallback);
  float Float(std::string_view field, float fallback);
  bool Bool(std::string_view field, bool fallback);
  std::string String(std::string_view field, std::string fallback = {});
  // [x, y]
  Vector2 Vec2(std::string_view field, Vector2 fallback = {});
  // [r, g, b] or [r, g, b, a], channels as fractions in [0, 1].
  Color Colour(std::string_view field, Color fallback = Color::white());
  // An array of strings.
  std::vector<std::string> Strings(std::string_view field);
  // An array of objects: `each` reads one element through a reader whose error lines name the
  // element as "<field>[i].<inner field>".
  void Objects(std::string_view field, const std::function<void(ContentReader&)>& each);
  // One nested object, read through a reader that names its fields "<field>.<inner field>";
  // false when the field is absent or not an object (the latter reported).
  bool Object(std::string_view field, const std::function<void(ContentReader&)>& read);
  // An enumeration written as one of `names` (its index is the value); unknown text is an error.
  int Enum(std::string_view field, const std::vector<std::string_view>& names, int fallback);

  // A problem with a field that the reader could not see itself (a bad reference, a range).
  void Error(std::string_view field, std::string_view problem);
  // Reports fields that no reader asked for, so that a misspelt field does not pass silently.
  void ReportUnknownFields(const std::set<std::string, std::less<>>& alsoKnown = {});

 private:
  ContentReader(const nlohmann::json& object, std::string file, std::string name, std::string prefix,
                std::vector<std::string>& errors);
  const nlohmann::json* Find(std::string_view field);
  template <class Int>
  Int Integer(std::string_view field, Int fallback);

  const nlohmann::json& object_;
  std::string file_;
  std::string name_;
  std::string prefix_;
  std::vector<std::string>& errors_;
  std::set<std::string, std::less<>> seen_;
};

}  // namespace tessera
