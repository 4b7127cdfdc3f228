/*
 * Turns a JSON file into PlatformSettings by starting from the defaults and overwriting them key
 * by key. Load bounds and reads the file, FromJsonText parses it, and readText applies one type,
 * length and content check per text key. LoadSecrets is a separate, later step, because the path
 * it reads from is itself one of the settings.
 */
#include "platform/PlatformSettings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.hpp"
#include "engine/Preferences.hpp"
#include "platform/HttpClient.hpp"

namespace tessera {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxTextSetting = 512;

// Reads one optional string key; refuses wrong types, over-long values and what `accept` rejects.
template <class Accept>
void readText(const json& doc, const char* key, std::string& out, Log& log, const std::string& origin,
              Accept accept) {
  const auto it = doc.find(key);
  if (it == doc.end()) return;
  // The type test must come first, since get_ref throws on a value that is not a string. The
  // accept check therefore sees only strings of at most 512 bytes.
  if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxTextSetting ||
      !accept(it->get_ref<const std::string&>())) {
    log.warnf("{}: setting \"{}\" ignored: not an accepted text", origin, key);
    return;
  }
  out = it->get<std::string>();
}

bool nonEmptyPrintable(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters; with it, UTF-8 text passes.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

const char* PlatformSettings::PlatformName(DevicePlatform platform) {
  switch (platform) {
    case DevicePlatform::Android: return "android";
    case DevicePlatform::IOS: return "ios";
    case DevicePlatform::Desktop: break;
  }
  return "desktop";
}

fs::path PlatformSettings::DefaultFile() { return Preferences::ConfigFolder() / "platform.json"; }

PlatformSettings PlatformSettings::Load(const fs::path& file, Log& log) {
  std::error_code ec;
  // An error from exists also reads as false, so it gives the defaults without a log line.
  if (file.empty() || !fs::exists(file, ec)) return PlatformSettings{};
  const auto size = fs::file_size(file, ec);
  // Checked before reading, so an oversized file is never pulled into memory: 65536 bytes pass,
  // 65537 do not.
  if (ec || size > kMaxFileBytes) {
    log.warnf("settings file {}: unreadable or larger than {} bytes; using the defaults",
              file.string(), kMaxFileBytes);
    return PlatformSettings{};
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return FromJsonText(text.str(), log, "settings file " + file.string());
}

PlatformSettings PlatformSettings::FromJsonText(const std::string& text, Log& log,
                                                const std::string& origin) {
  PlatformSettings settings;
  // The false turns off parse exceptions; broken text yields a discarded value, which fails the
  // object test just as an array does.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    log.warnf("{}: not a JSON object; using the defaults", origin);
    return settings;
  }
  // Seeded with the default's name, so a missing or refused key maps back to the default below.
  std::string platform = PlatformName(settings.platform);
  readText(doc, "platform", platform, log, origin, [](const std::string& v) {
    return v == "desktop" || v == "android" || v == "ios";
  });
  settings.platform = platform == "android" ? DevicePlatform::Android
                      : platform == "ios"   ? DevicePlatform::IOS
                                            : DevicePlatform::Desktop;
  readText(doc, "serverListUrl", settings.serverListUrl, log, origin,
           [](const std::string& v) { return HttpClient::IsAllowedUrl(v); });
  readText(doc, "lastServerKey", settings.lastServerKey, log, origin, nonEmptyPrintable);
  readText(doc, "webClientId", settings.webClientId, log, origin, nonEmptyPrintable);
  // The length counts bytes, so a salt with non-ASCII characters has fewer than 16 characters.
  readText(doc, "passwordSalt", settings.passwordSalt, log, origin,
           [](const std::string& v) { return v.size() == kSaltLength && nonEmptyPrintable(v); });
  std::string secretsFile = settings.sharedSecretsFile.string();
  readText(doc, "sharedSecretsFile", secretsFile, log, origin, nonEmptyPrintable);
  settings.sharedSecretsFile = secretsFile;
  if (const auto it = doc.find("openUrlsExternally"); it != doc.end()) {
    if (it->is_boolean()) settings.openUrlsExternally = it->get<bool>();
    else log.warnf("{}: setting \"openUrlsExternally\" ignored: not true or false", origin);
  }
  return settings;
}

bool PlatformSettings::LoadSecrets(Log& log) {
  auto loaded = SharedSecrets::LoadOrCreate(sharedSecretsFile, log);
  // On failure, secrets keeps what it held before.
  if (!loaded) return false;
  secrets = std::move(*loaded);
  return true;
}

}  // namespace tessera
