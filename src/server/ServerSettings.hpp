#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tessera {

class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const std::string& what) : std::runtime_error(what) {}
};

// What a self-hoster can set: built-in defaults, then an optional JSON file, then command-line
// options, each overriding the one before. Every listening socket binds to loopback unless the
// file or the options say otherwise.
class ServerSettings {
 public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  std::uint16_t tcpPort = 7777;
  std::uint16_t enetPort = 7778;
  // Players the ENet port takes at once (ENet sets aside and walks a slot for each, up to 4095).
  int enetMaxPeers = 1024;
  std::uint16_t httpPort = 8080;  // 0 picks a free port
  std::string bindAddress = "127.0.0.1";
  // The "ip" clients connect to, as listed in /servers.json.
  std::string advertisedAddress = "127.0.0.1";
  // Which port the list gives: "tcp" or "enet".
  std::string listedTransport = "tcp";
  std::string serverName = "Local";
  // 0 open to everybody, above 0 listed for administrators only, below 0 not listed.
  int restriction = 0;
  std::filesystem::path contentDir;
  // A SQLite file, or a postgresql:// URL: servers given the same PostgreSQL database share its
  // accounts and list each other (each under its own serverName).
  std::filesystem::path databasePath;
  std::filesystem::path mapFile = "maps/world.tmj";  // relative to contentDir
  bool allowGuests = true;
  double saveInterval = 60.0;  // seconds
  // How long a server's hold on a signed-in account lasts without renewal: a server that dies
  // frees its players for the other servers of its database after this long. Renewed every
  // third of it.
  double leaseSeconds = 30.0;
  double tickRate = 20.0;      // ticks per second
  // The client version admitted; any other gets "Outdated version". Default: this build's.
  std::string acceptedVersion;
  // The deployment's shared secrets (the identity key), created on first use; never logged.
  std::filesystem::path sharedSecretsFile;
  // Sign-in attempts one address may make: a burst, then this many a second. Many players
  // behind one address (or a load test on loopback) need more than the default.
  double signInAttemptsPerAddressBurst = 60;
  double signInAttemptsPerAddressPerSecond = 30;
  // Shared with the clients, which mix it into the password proof; not a secret.
  std::string passwordSalt = "TesseraLocalSalt";

  // Built-in defaults: the content folder of this build, the database under $XDG_DATA_HOME.
  static ServerSettings Defaults();
  static std::filesystem::path DefaultDatabasePath();

  // Applies a JSON object's keys; an unknown key, a wrong type or a value out of range throws
  // SettingsError naming the file and the key.
  void loadFile(const std::filesystem::path& path);
  void apply(const nlohmann::json& object, std::string_view source);
  // Empty when the settings can be used, else what is wrong.
  std::string problem() const;

  std::uint16_t listedPort() const { return listedTransport == "enet" ? enetPort : tcpPort; }
  std::filesystem::path mapPath() const { return contentDir / mapFile; }
};

}  // namespace tessera
