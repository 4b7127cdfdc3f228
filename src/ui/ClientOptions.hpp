#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessera {

class ClientTransport;

// How one client program starts: where it connects, as whom, and what it loads.
struct ClientOptions {
  std::string name = "client";  // the Game's name, shown in log lines
  std::uint64_t seed = 1;
  std::string address = "127.0.0.1";
  std::uint16_t port = 7777;
  // Empty signs in as the guest of the sign-in screen; otherwise a guest account of this name.
  std::string account;
  // Where the server list comes from (the sign-in screen's list); empty keeps the built-in one.
  std::string serverListUrl;
  // The map whose tile layers the client draws; empty skips them (bots, tests).
  std::filesystem::path mapFile;
  // Stored preferences; empty keeps them in memory.
  std::filesystem::path preferencesFile;
  // The deployment's shared secrets (the key the local store signs its receipts with, which the
  // game server checks); empty leaves the local store and identity providers without a key.
  std::filesystem::path sharedSecretsFile;
  // The sign-in screen with its widgets (the window client); headless clients sign in directly.
  bool loginScreen = false;
  // A load-test bot: no HUD, windows or entity art, and what the server spawns for others keeps
  // only its replicated state and its movement (no colliders, animation or per-frame rules), so
  // a thousand bots in one process do not each simulate the crowd they see.
  bool bare = false;
  // Makes each connection's transport; empty uses TCP.
  std::function<std::unique_ptr<ClientTransport>()> makeTransport;
  // Writes every batch received into this session recording (empty: none).
  std::filesystem::path recordFile;
  // Plays this session recording instead of connecting to a server (empty: a real server).
  std::filesystem::path replayFile;
};

}  // namespace tessera
