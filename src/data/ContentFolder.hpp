#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ContentEntry.hpp"

namespace tessera {

// One catalogue's folder of JSON files. Files are read in order of their relative path so that
// the loading order (and everything that depends on it) is the same on every machine.
class ContentFolder {
 public:
  // Content files are small; anything larger is refused rather than read into memory.
  static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

  explicit ContentFolder(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  // The .json files under the folder, recursively, sorted by relative path.
  std::vector<std::filesystem::path> Files() const;
  // Every entry of every file: file order, then order within a file. Unreadable files,
  // malformed JSON, entries that are not objects or lack a name or kind are reported in
  // `errors` and skipped.
  std::vector<ContentEntry> LoadEntries(std::vector<std::string>& errors) const;
  // The entries of one JSON text (one object or an array of objects), for tests and fuzzing.
  static std::vector<ContentEntry> ParseEntries(const std::string& displayName, const std::string& text,
                                                const std::string& resourceName,
                                                std::vector<std::string>& errors);

 private:
  std::string DisplayName(const std::filesystem::path& file) const;

  std::filesystem::path folder_;
};

}  // namespace tessera
