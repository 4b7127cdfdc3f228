/*
 * Builds the server's configuration in layers over one ServerSettings object. Defaults fills in
 * the values that depend on the machine or the build, loadFile reads a bounded JSON file and
 * passes the parsed object to apply, and apply overwrites just the fields whose keys are present.
 * The small helpers check type and range before a value reaches a field, and report a bad one as a
 * SettingsError. Rules about a finished configuration, such as fields that may not be empty,
 * belong to problem(), which should be asked after the last layer is applied.
 */
#include "server/ServerSettings.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/ContentPaths.hpp"
#include "net/AppVersion.hpp"
#include "platform/SharedSecrets.hpp"

namespace tessera {

using nlohmann::json;

namespace {

// Never returns, so the helpers can use a value right after their check. A message reads like:
// settings.json: "tcpPort" must be a port number 0..65535.
[[noreturn]] void Fail(std::string_view source, std::string_view key, std::string_view what) {
  throw SettingsError(std::string(source) + ": \"" + std::string(key) + "\" " + std::string(what));
}

std::uint16_t Port(const json& v, std::string_view source, std::string_view key) {
  // The range is tested on the 64-bit value, before narrowing: cast straight to 16 bits, 65536
  // would become port 0. A quoted "80" or a fractional 80.0 is refused as well.
  if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 65535) {
    Fail(source, key, "must be a port number 0..65535");
  }
  return static_cast<std::uint16_t>(v.get<std::int64_t>());
}

// The limit counts bytes, not characters, so non-ASCII text reaches it sooner. An empty string
// passes here; problem() refuses it for the fields that need a value.
std::string Text(const json& v, std::string_view source, std::string_view key, std::size_t maxLength = 256) {
  if (!v.is_string()) Fail(source, key, "must be a string");
  const auto& s = v.get_ref<const std::string&>();
  if (s.size() > maxLength) Fail(source, key, "is too long");
  return s;
}

// Both bounds are inclusive and whole numbers are accepted too. Despite the name it also checks
// rates and counts, such as tickRate and the sign-in burst.
double Seconds(const json& v, std::string_view source, std::string_view key, double min, double max) {
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
    Fail(source, key, "must be a number from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return v.get<double>();
}

}  // namespace

// Tries $XDG_DATA_HOME, then $HOME, then the working directory. With XDG_DATA_HOME=/data the
// result is /data/tessera/tessera.db; with just HOME=/home/u it is
// /home/u/.local/share/tessera/tessera.db.
std::filesystem::path ServerSettings::DefaultDatabasePath() {
  // XDG: a relative $XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "tessera" / "tessera.db";
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".local" / "share" / "tessera" / "tessera.db";
  }
  return std::filesystem::path("tessera.db");
}

// Sets just what has to be computed at run time; the remaining fields keep the initialisers from
// the class.
ServerSettings ServerSettings::Defaults() {
  ServerSettings s;
  s.contentDir = ContentRoot();
  s.databasePath = DefaultDatabasePath();
  s.acceptedVersion = std::string(AppVersion::kVersion);  // what this build's clients send
  s.sharedSecretsFile = SharedSecrets::DefaultFile();
  return s;
}

void ServerSettings::loadFile(const std::filesystem::path& path) {
  std::string name = path.string();
  std::error_code ec;
  // The error_code overload reports a missing file without a filesystem exception, so callers get
  // a SettingsError. The size is checked before the content is read into memory.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) throw SettingsError(name + ": cannot read the settings file: " + ec.message());
  if (size > kMaxFileBytes) throw SettingsError(name + ": the settings file is larger than 1 MiB");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The false argument makes the parser return a discarded value instead of throwing its own
  // exception type. An empty file ends up here too, since empty text is not valid JSON.
  json object = json::parse(text.str(), nullptr, false);
  if (object.is_discarded()) throw SettingsError(name + ": not valid JSON");
  apply(object, name);
}

// Keys that are absent leave their fields alone, which is what lets one layer override another.
// Fields are assigned as the loop goes, so after a throw the object may hold part of the new
// settings.
void ServerSettings::apply(const json& object, std::string_view source) {
  if (!object.is_object()) throw SettingsError(std::string(source) + ": the settings are not a JSON object");
  // The json type keeps its keys sorted, so if both "database" and "databasePath" are given, the
  // latter is applied last and wins.
  for (const auto& [key, v] : object.items()) {
    if (key == "tcpPort") tcpPort = Port(v, source, key);
    else if (key == "enetPort") enetPort = Port(v, source, key);
    else if (key == "enetMaxPeers") {
      if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > 4095) {
        Fail(source, key, "must be an integer from 1 to 4095");
      }
      enetMaxPeers = static_cast<int>(v.get<std::int64_t>());
    }
    else if (key == "httpPort") httpPort = Port(v, source, key);
    else if (key == "bindAddress") bindAddress = Text(v, source, key);
    else if (key == "advertisedAddress") advertisedAddress = Text(v, source, key);
    else if (key == "listedTransport") listedTransport = Text(v, source, key);
    else if (key == "serverName") serverName = Text(v, source, key, 64);
    else if (key == "restriction") {
      if (!v.is_number_integer() || v.get<std::int64_t>() < -1000 || v.get<std::int64_t>() > 1000) Fail(source, key, "must be an integer");
      restriction = static_cast<int>(v.get<std::int64_t>());
    } else if (key == "contentDir") contentDir = Text(v, source, key, 4096);
    else if (key == "databasePath" || key == "database") databasePath = Text(v, source, key, 4096);
    else if (key == "mapFile") mapFile = Text(v, source, key, 4096);
    else if (key == "allowGuests") {
      if (!v.is_boolean()) Fail(source, key, "must be true or false");
      allowGuests = v.get<bool>();
    } else if (key == "saveInterval") saveInterval = Seconds(v, source, key, 1, 86400);
    else if (key == "tickRate") tickRate = Seconds(v, source, key, 1, 1000);
    else if (key == "leaseSeconds") leaseSeconds = Seconds(v, source, key, 3, 3600);
    else if (key == "passwordSalt") passwordSalt = Text(v, source, key);
    else if (key == "signInAttemptsPerAddressBurst") signInAttemptsPerAddressBurst = Seconds(v, source, key, 1, 1e6);
    else if (key == "signInAttemptsPerAddressPerSecond") signInAttemptsPerAddressPerSecond = Seconds(v, source, key, 0.01, 1e6);
    else if (key == "sharedSecretsFile") sharedSecretsFile = Text(v, source, key, 4096);
    else if (key == "acceptedVersion") acceptedVersion = Text(v, source, key);
    else Fail(source, key, "is not a setting");
  }
}

// Returns the first problem found, not a list. The numeric limits repeat the lower bounds of
// apply, which covers values assigned to the public fields directly.
std::string ServerSettings::problem() const {
  if (listedTransport != "tcp" && listedTransport != "enet") return "listedTransport must be \"tcp\" or \"enet\"";
  if (bindAddress.empty()) return "bindAddress is empty";
  if (serverName.empty()) return "serverName is empty";
  if (databasePath.empty()) return "databasePath is empty";
  if (contentDir.empty()) return "contentDir is empty";
  if (mapFile.empty()) return "mapFile is empty";
  if (acceptedVersion.empty()) return "acceptedVersion is empty";
  if (saveInterval < 1 || tickRate < 1) return "saveInterval and tickRate must be at least 1";
  if (leaseSeconds < 3) return "leaseSeconds must be at least 3";
  return {};
}

}  // namespace tessera
