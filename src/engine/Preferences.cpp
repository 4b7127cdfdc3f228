/*
 * Holds preferences as one JSON object in memory, filled from the file on construction and written
 * back only by Save(). The setters and deletions change that object and mark it dirty; a
 * successful Save() clears the mark. Reads are strict about type: a missing key, a value of
 * another kind or a number out of range gives the caller's fallback.
 */
#include "engine/Preferences.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/AtomicFile.hpp"
#include "engine/Log.hpp"

namespace tessera {
namespace fs = std::filesystem;
using nlohmann::json;

Preferences::Preferences(fs::path file, Log& log)
    : file_(std::move(file)), log_(log), values_(std::make_unique<json>(json::object())) {
  load();
}

// Defined here, where the json type is complete, as the header only declares it. It doesn't save,
// so changes since the last Save() are lost.
Preferences::~Preferences() = default;

fs::path Preferences::ConfigFolder() {
  // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME, and without HOME the
  // folder lies under the working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return fs::path(xdg) / "tessera";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : ".") / ".config" / "tessera";
}

fs::path Preferences::DefaultFile() { return ConfigFolder() / "preferences.json"; }

void Preferences::load() {
  if (file_.empty()) return;
  std::error_code ec;
  // A file that doesn't exist yet is the normal first run: no warning, and the values stay empty.
  if (!fs::exists(file_, ec)) return;
  auto size = fs::file_size(file_, ec);
  std::string problem;
  if (ec) {
    problem = "cannot read its size: " + ec.message();
  } else if (size > kMaxFileBytes) {
    // The size is checked before reading, so an oversized file is never pulled into memory.
    problem = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
      problem = "it cannot be read";
    } else {
      json parsed = json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
      if (parsed.is_discarded()) {
        problem = "it is not valid JSON";
      } else if (!parsed.is_object()) {
        problem = "it does not hold an object";
      } else {
        // Keep only values of the three stored kinds; anything else is dropped quietly.
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
          const json& v = it.value();
          if (v.is_number_integer() || v.is_number_float() ||
              (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxStringBytes)) {
            (*values_)[it.key()] = v;
          }
        }
        return;
      }
    }
  }
  log_.warnf("Preferences file {} ignored: {}", file_.string(), problem);
  fs::path aside = file_;
  aside += ".corrupt";
  fs::rename(file_, aside, ec);  // keep it for the player rather than overwrite it
}

// Floats aren't converted, so a key written with SetFloat gives the fallback here. A stored
// 3000000000 does too, being above 2147483647.
std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_->find(key);
  if (it == values_->end() || !it->is_number_integer()) return fallback;
  // A number above INT64_MAX in the file is held unsigned and would wrap into range as int64.
  if (it->is_number_unsigned()) {
    auto u = it->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(INT32_MAX) ? fallback : static_cast<std::int32_t>(u);
  }
  auto v = it->get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return fallback;
  return static_cast<std::int32_t>(v);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = values_->find(key);
  if (it == values_->end() || !it->is_number_float()) return fallback;
  // The file may hold any double; one beyond float's range has no float value to convert to.
  auto v = it->get<double>();
  if (std::fabs(v) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(v);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_->find(key);
  if (it == values_->end() || !it->is_string()) return std::string(fallback);
  return it->get<std::string>();
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
  (*values_)[std::string(key)] = value;
  dirty_ = true;
}

// Stored explicitly as a float: 2.0f is written as 2.0 and is read back as a float, which GetFloat
// requires.
void Preferences::SetFloat(std::string_view key, float value) {
  (*values_)[std::string(key)] = json(json::number_float_t(value));
  dirty_ = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  // The same limit as in load(), so a string accepted here isn't dropped for its length on the
  // next start. A refused value leaves the earlier one in place.
  if (value.size() > kMaxStringBytes) {
    log_.warnf("Preference '{}' not stored: value longer than {} bytes", key, kMaxStringBytes);
    return;
  }
  (*values_)[std::string(key)] = std::string(value);
  dirty_ = true;
}

bool Preferences::HasKey(std::string_view key) const { return values_->contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  if (values_->erase(std::string(key)) > 0) dirty_ = true;
}

void Preferences::DeleteAll() {
  *values_ = json::object();
  dirty_ = true;
}

bool Preferences::Save() {
  if (file_.empty() || !dirty_) return true;
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // Invalid UTF-8 in a string is written as replacement characters; the default handler would
  // throw.
  const std::string text = values_->dump(2, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace);
  const bool ok = AtomicFile::Replace(file_, text);
  if (!ok) {
    // The dirty mark stays set, so a later Save() tries again.
    log_.warnf("Preferences could not be saved to {}", file_.string());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace tessera
