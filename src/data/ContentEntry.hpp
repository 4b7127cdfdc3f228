#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tessera {

// One catalogue entry as read from a content file: the file it came from, its name and kind,
// and its fields. A file holding a single entry may leave "name" out; the file's stem is then
// the entry's resource name.
struct ContentEntry {
  std::string file;          // shown in error lines, e.g. "items/potions.json"
  std::string resourceName;  // the file stem for single-entry files, else empty
  std::string name;
  std::string kind;
  nlohmann::json fields;     // always an object
};

}  // namespace tessera
