/*
 * Reads typed fields out of one JSON object and collects problems as text lines instead of
 * throwing them. The typed getters look fields up through Find, which also records each name as
 * known. An absent or null field quietly gives the fallback, while a wrong type or range gives it
 * along with an error line. Nested objects get readers of their own that add to the same error
 * list under a longer prefix. Unknown fields must be reported after all reading is done, because
 * any name not yet asked for counts as unknown.
 */
#include "data/ContentReader.hpp"

#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "data/ContentEntry.hpp"

namespace tessera {

ContentReader::ContentReader(const ContentEntry& entry, std::string name, std::vector<std::string>& errors)
    : ContentReader(entry.fields, entry.file, std::move(name), "", errors) {}

ContentReader::ContentReader(const nlohmann::json& object, std::string file, std::string name, std::string prefix,
                             std::vector<std::string>& errors)
    : object_(object), file_(std::move(file)), name_(std::move(name)), prefix_(std::move(prefix)), errors_(errors) {
  // Every entry carries these two; the loader has read them already.
  seen_.insert("name");
  seen_.insert("kind");
}

// The prefix places nested fields: prefix "levels[0]." and field "mana" are shown as
// 'levels[0].mana'.
void ContentReader::Error(std::string_view field, std::string_view problem) {
  errors_.push_back(fmt::format("{}: entry '{}': field '{}{}': {}", file_, name_, prefix_, field, problem));
}

// Unlike the getters, this is true for a field set to null and does not mark the field as known.
bool ContentReader::Has(std::string_view field) const {
  return object_.is_object() && object_.find(field) != object_.end();
}

const nlohmann::json* ContentReader::Find(std::string_view field) {
  // Marked before the lookup, so a field counts as known even when its value turns out to have the
  // wrong type.
  seen_.emplace(field);
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(field);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

// Accepts whole numbers that fit Int. For an 8-bit signed field, 127 is taken and 128 is out of
// range; 5.0 is refused because JSON stores it as a float.
template <class Int>
Int ContentReader::Integer(std::string_view field, Int fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  // Must be tested first: is_number_integer() is true for unsigned values as well, and those above
  // the signed 64-bit maximum would not survive the signed read below.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return static_cast<Int>(u);
  } else if (v->is_number_integer()) {
    auto i = v->get<std::int64_t>();
    // Negative values skip the upper check, since cast to unsigned they would look huge and fail
    // it. For unsigned types the lower bound of 0 has already refused them.
    if (i >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
        (i < 0 || static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())))
      return static_cast<Int>(i);
  } else {
    Error(field, "expected an integer");
    return fallback;
  }
  // Reached when the number is whole but does not fit. The unary plus widens 8-bit limits to int,
  // so they are formatted as numbers.
  Error(field, fmt::format("out of range [{}, {}]", +std::numeric_limits<Int>::min(),
                           +std::numeric_limits<Int>::max()));
  return fallback;
}

std::int8_t ContentReader::Int8(std::string_view field, std::int8_t fallback) { return Integer(field, fallback); }
std::uint8_t ContentReader::UInt8(std::string_view field, std::uint8_t fallback) { return Integer(field, fallback); }
std::int32_t ContentReader::Int32(std::string_view field, std::int32_t fallback) { return Integer(field, fallback); }
std::uint32_t ContentReader::UInt32(std::string_view field, std::uint32_t fallback) {
  return Integer(field, fallback);
}
std::int64_t ContentReader::Int64(std::string_view field, std::int64_t fallback) { return Integer(field, fallback); }

float ContentReader::Float(std::string_view field, float fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  if (!v->is_number()) {
    Error(field, "expected a number");
    return fallback;
  }
  const double d = v->get<double>();
  // Checked while still a double, because converting a value outside float's range is undefined;
  // 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    Error(field, "out of range for a float");
    return fallback;
  }
  return static_cast<float>(d);
}

bool ContentReader::Bool(std::string_view field, bool fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  if (!v->is_boolean()) {
    Error(field, "expected true or false");
    return fallback;
  }
  return v->get<bool>();
}

std::string ContentReader::String(std::string_view field, std::string fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  if (!v->is_string()) {
    Error(field, "expected a string");
    return fallback;
  }
  return v->get<std::string>();
}

namespace {
// `out` needs room for maxSize floats. Slots past the end of a shorter array keep what the caller
// put there, and after a failure `out` may be partly written, so callers must discard it.
bool FloatArray(const nlohmann::json& v, std::size_t minSize, std::size_t maxSize, float* out) {
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    const double d = v[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}
}  // namespace

Vector2 ContentReader::Vec2(std::string_view field, Vector2 fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  float xy[2];
  if (!FloatArray(*v, 2, 2, xy)) {
    Error(field, "expected [x, y]");
    return fallback;
  }
  return {xy[0], xy[1]};
}

Color ContentReader::Colour(std::string_view field, Color fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as an opaque colour.
  float c[4] = {0, 0, 0, 1};
  if (!FloatArray(*v, 3, 4, c)) {
    Error(field, "expected [r, g, b] or [r, g, b, a]");
    return fallback;
  }
  for (float ch : c) {
    if (ch < 0.0f || ch > 1.0f) {
      Error(field, "channels must lie in [0, 1]");
      return fallback;
    }
  }
  return {c[0], c[1], c[2], c[3]};
}

// Bad elements are reported by index and skipped, so the result can be shorter than the array:
// ["a", 3, "b"] gives "a" and "b" and an error for element 1.
std::vector<std::string> ContentReader::Strings(std::string_view field) {
  std::vector<std::string> out;
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return out;
  if (!v->is_array()) {
    Error(field, "expected an array of strings");
    return out;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) {
      Error(fmt::format("{}[{}]", field, i), "expected a string");
      continue;
    }
    out.push_back((*v)[i].get<std::string>());
  }
  return out;
}

void ContentReader::Objects(std::string_view field, const std::function<void(ContentReader&)>& each) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return;
  if (!v->is_array()) {
    Error(field, "expected an array of objects");
    return;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    // This path already holds the prefix, so the error below is written directly; Error() would
    // add the prefix a second time.
    const std::string element = fmt::format("{}{}[{}]", prefix_, field, i);
    if (!(*v)[i].is_object()) {
      errors_.push_back(fmt::format("{}: entry '{}': field '{}': expected an object", file_, name_, element));
      continue;
    }
    ContentReader inner((*v)[i], file_, name_, element + ".", errors_);
    // Nested objects have no name or kind of their own.
    inner.seen_.clear();
    each(inner);
    // Each element is checked right after its callback, which must have read all its fields by
    // then.
    inner.ReportUnknownFields();
  }
}

// Returns true whenever an object was there and `read` ran, even if fields inside it were faulty;
// absent, null and wrong-typed values give false.
bool ContentReader::Object(std::string_view field, const std::function<void(ContentReader&)>& read) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return false;
  if (!v->is_object()) {
    Error(field, "expected an object");
    return false;
  }
  ContentReader inner(*v, file_, name_, prefix_ + std::string(field) + ".", errors_);
  // A nested "name" or "kind" is therefore unknown unless `read` asks for it.
  inner.seen_.clear();
  read(inner);
  inner.ReportUnknownFields();
  return true;
}

// Returns the position of the matching text in `names`, so the order of that list decides the
// result. Matching is exact, including case, and a value that is not a string gets the same error
// as an unlisted one.
int ContentReader::Enum(std::string_view field, const std::vector<std::string_view>& names, int fallback) {
  const nlohmann::json* v = Find(field);
  if (v == nullptr) return fallback;
  if (v->is_string()) {
    const auto text = v->get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) return static_cast<int>(i);
    }
  }
  std::string allowed;
  for (auto n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
  Error(field, "expected one of " + allowed);
  return fallback;
}

// `alsoKnown` lets a caller accept keys that it has not read through this reader.
void ContentReader::ReportUnknownFields(const std::set<std::string, std::less<>>& alsoKnown) {
  if (!object_.is_object()) return;
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (!seen_.contains(it.key()) && !alsoKnown.contains(it.key())) Error(it.key(), "unknown field");
  }
}

}  // namespace tessera
