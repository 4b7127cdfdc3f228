// tessera-server: the authoritative game server. Options override the settings file, which
// overrides the built-in defaults; the wiring lives in GameServer.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

#include "server/GameServer.hpp"
#include "server/ServerSettings.hpp"

namespace {

// Builds the server's settings in layers, then starts a GameServer, runs it until a signal sets
// the stop flag, and closes it down in order. The flag is the only state shared with the signal
// handler, and run receives it to know when to return. A settings file that is refused ends the
// process with 2, an exception from the server with 1, and a requested stop with 0.
std::atomic<bool> stopRequested{false};
// A handler that had to take a lock could wait forever on the very thread it interrupted, so a
// platform without a lock-free flag must not compile.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void RequestStop(int) { stopRequested.store(true); }

void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a client closing its socket mid-reply must not end the server
}

}  // namespace

int main(int argc, char** argv) {
  using tessera::ServerSettings;
  CLI::App app{"tessera-server: the Tessera game server"};
  std::string config, content, database, name, bind, advertised, secrets;
  // Parsed as int and range-checked by CLI11, so the later casts to 16 bits cannot cut a value.
  int tcpPort = 0, enetPort = 0, httpPort = 0;
  // The handles record whether an option was given. A port of 0 typed by the user therefore still
  // overrides the file.
  auto* configOpt = app.add_option("--config", config, "JSON settings file")->check(CLI::ExistingFile);
  auto* tcpOpt = app.add_option("--tcp-port", tcpPort, "TCP port of the game")->check(CLI::Range(0, 65535));
  auto* enetOpt = app.add_option("--enet-port", enetPort, "UDP (ENet) port of the game")->check(CLI::Range(0, 65535));
  auto* httpOpt = app.add_option("--http-port", httpPort, "HTTP port of /servers.json (0: any free port)")
                      ->check(CLI::Range(0, 65535));
  auto* contentOpt = app.add_option("--content", content, "content folder")->check(CLI::ExistingDirectory);
  auto* databaseOpt = app.add_option("--database", database, "SQLite database file");
  auto* nameOpt = app.add_option("--name", name, "server name shown in the server list");
  auto* bindOpt = app.add_option("--bind", bind, "address to listen on (default 127.0.0.1)");
  auto* secretsOpt = app.add_option("--secrets", secrets, "shared secrets file (identity key), created if missing");
  auto* advertisedOpt = app.add_option("--advertise", advertised, "address listed for clients to connect to");
  CLI11_PARSE(app, argc, argv);

  ServerSettings settings = ServerSettings::Defaults();
  try {
    // Loaded before the options are applied; the other way round, the file would overwrite them.
    if (*configOpt) settings.loadFile(config);
  } catch (const tessera::SettingsError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  // With 8000 in the file, --tcp-port 9000 gives 9000, and leaving the option out keeps 8000.
  if (*tcpOpt) settings.tcpPort = static_cast<std::uint16_t>(tcpPort);
  if (*enetOpt) settings.enetPort = static_cast<std::uint16_t>(enetPort);
  if (*httpOpt) settings.httpPort = static_cast<std::uint16_t>(httpPort);
  if (*contentOpt) settings.contentDir = content;
  if (*databaseOpt) settings.databasePath = database;
  if (*nameOpt) settings.serverName = name;
  if (*bindOpt) settings.bindAddress = bind;
  if (*advertisedOpt) settings.advertisedAddress = advertised;
  if (*secretsOpt) settings.sharedSecretsFile = secrets;

  // Done before the server exists, so a signal during startup is kept in the flag that run is
  // given.
  InstallSignals();
  try {
    tessera::GameServer server(settings);
    server.start();
    // The ports are asked from the running server, since a requested HTTP port of 0 becomes a real
    // number only once it listens.
    std::printf("tessera-server '%s' ready: TCP port %u, ENet port %u, server list on http://%s:%d/servers.json\n",
                settings.serverName.c_str(), static_cast<unsigned>(server.tcpPort()),
                static_cast<unsigned>(server.enetPort()), settings.bindAddress.c_str(), server.httpPort());
    std::fflush(stdout);
    server.run(stopRequested);
    // Reached only after run returns normally; an exception skips both this and shutdown.
    server.farewell();
    server.shutdown();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
