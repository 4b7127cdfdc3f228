#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

class Log;

// Stored preferences: int, float and string values by key, kept in one JSON file written
// atomically. A corrupt or unreadable file is logged, kept aside as "<file>.corrupt" and read as
// empty; it never stops the program. Secrets do not belong here (see the credential store).
class Preferences {
 public:
  // An empty path keeps the values in memory only.
  Preferences(std::filesystem::path file, Log& log);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  static constexpr std::size_t kMaxStringBytes = 64 * 1024;

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file when something changed; false (and a log line) when it could not.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

  // The default file: $XDG_CONFIG_HOME/tessera/preferences.json, else ~/.config/tessera/.
  static std::filesystem::path DefaultFile();
  static std::filesystem::path ConfigFolder();

 private:
  void load();

  std::filesystem::path file_;
  Log& log_;
  std::unique_ptr<nlohmann::json> values_;
  bool dirty_ = false;
};

}  // namespace tessera
