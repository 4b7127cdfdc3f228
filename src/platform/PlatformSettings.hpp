#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/SharedSecrets.hpp"

namespace tessera {

class Log;

enum class DevicePlatform { Desktop, Android, IOS };

// The settings of one deployment of the client. They come from a JSON file (platform.json in the
// configuration folder, or a path given on the command line); every key is optional and the
// defaults reach a `tessera-server` started on this machine with its default settings. The
// identity key is not in this file: it comes from the shared secrets file the file names.
struct PlatformSettings {
  // Phones sign in by themselves with a held token; the desktop build shows the server choice.
  // Tests flip this to walk the phone paths.
  DevicePlatform platform = DevicePlatform::Desktop;
  std::string serverListUrl = "http://127.0.0.1:" + std::to_string(kDefaultHttpPort) + "/servers.json";
  std::string lastServerKey = "LastServer";
  std::string webClientId = "tessera-local-client";
  // Mixed into the login proof; client and server must agree. Public by design (every client
  // carries it), so it is a plain setting; the default is the game server's default.
  std::string passwordSalt = "TesseraLocalSalt";
  // Opening web pages with the desktop's handler; off unless asked for, URLs are only recorded.
  bool openUrlsExternally = false;
  std::filesystem::path sharedSecretsFile = SharedSecrets::DefaultFile();
  SharedSecrets secrets;  // empty until LoadSecrets

  static constexpr std::uint16_t kDefaultHttpPort = 8080;
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  static constexpr std::size_t kSaltLength = 16;

  bool IsMobile() const { return platform != DevicePlatform::Desktop; }
  bool IsAndroid() const { return platform == DevicePlatform::Android; }
  bool IsIOS() const { return platform == DevicePlatform::IOS; }

  // A missing file gives the defaults. A broken file, or a key with a wrong type or a refused
  // value, is logged and that value keeps its default: settings never stop the program.
  static PlatformSettings Load(const std::filesystem::path& file, Log& log);
  static PlatformSettings FromJsonText(const std::string& text, Log& log, const std::string& origin);
  static std::filesystem::path DefaultFile();

  // Reads (or creates) the shared secrets file; false and a log line when it cannot.
  bool LoadSecrets(Log& log);

  static const char* PlatformName(DevicePlatform platform);
};

}  // namespace tessera
