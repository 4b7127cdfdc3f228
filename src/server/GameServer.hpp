#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Game.hpp"
#include "server/ServerSettings.hpp"

namespace tessera {

class AccountStore;
class CharacterStore;
class PathFinder;
class PlayerSessions;
class ServerWorld;
class DualServerTransport;
class ServerListService;
class ServerPresence;
class ServerEconomy;
class ServerMarket;
class ServerSocial;
class SocialStore;
class ServerMetrics;
class SaveWorker;
class SignInService;
class Store;
class TokenStore;
class WorldMap;

// The game server process around its Game: storage, the world, the server list and the tick.
// The network and the game rules attach through startNetwork(), the Game's stages and the save
// hooks, so this class stays the one place where the pieces are put together.
class GameServer {
 public:
  // Saves whatever its owner holds (the online characters) and returns how many it saved.
  using SaveHook = std::function<int(std::int64_t unixNow)>;

  explicit GameServer(ServerSettings settings);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the database, loads the map and starts the server list. Throws std::runtime_error
  // (DatabaseError, MapLoadError...) with a message fit for the operator.
  void start();
  // One tick: the Game's frame (receive, rules, replicate, send) and the periodic save.
  void tick(double seconds);
  // Ticks at the set rate until `stop` is set.
  void run(const std::atomic<bool>& stop);
  // Tells everyone in the world that the server is closing (the white popup with the trumpet)
  // and keeps ticking for `seconds` of wall time so that the word leaves before the
  // connections close; with nobody online it returns at once.
  void farewell(double seconds = 1.0);
  static constexpr const char* kClosingMessage = "The server is closing. See you soon!";
  // Saves everything once more and stops serving; safe to call twice.
  void shutdown();

  // Saves the online characters' place and progress and runs every save hook, here and now;
  // returns the number saved.
  int saveAll();
  ServerSocial& social() { return *social_; }
  // The bank, delivery box, stalls and auction house.
  ServerMarket& market() { return *market_; }
  void addSaveHook(SaveHook hook) { saveHooks_.push_back(std::move(hook)); }

  const ServerSettings& settings() const { return settings_; }
  Game& game() { return game_; }
  Store& store() { return *store_; }
  AccountStore& accounts();
  TokenStore& tokens();
  CharacterStore& characters();
  SignInService& signIn() { return *signIn_; }
  const WorldMap& world() const { return *world_; }
  PathFinder& pathFinder() { return *pathFinder_; }
  int httpPort() const;
  // The game ports actually listened on (0 before start); a setting of 0 picks a free port.
  std::uint16_t tcpPort() const;
  std::uint16_t enetPort() const;
  PlayerSessions& sessions() { return *sessions_; }
  ServerWorld& serverWorld() { return *serverWorld_; }
  std::int64_t ticks() const { return ticks_; }
  // What GET /metrics on the HTTP port reports.
  ServerMetrics& metrics() { return *metrics_; }

  // Stored times (account creation, last login, token expiry) are calendar times, not game time.
  static std::int64_t UnixNow();
  static constexpr int kInterestRadiusCells = 16;
  static constexpr double kIdleTimeoutSeconds = 60.0;

 private:
  void openStorage();
  void startSignIn();
  void loadWorld();
  void startServerList();
  // The TCP and ENet listeners, the sign-in handler, the interest management and the world.
  void startNetwork();
  void startSocial();
  // The economy's commands (shops, purchases, trade, smiths) and its hooks on the sessions.
  void startEconomy();
  void startMarket();
  void populateWorld();
  void stopNetwork();
  // Renews the leases and the directory entry on the wall clock: game time stalls with the tick.
  void beatPresence();
  void returnMemory(double seconds);
  // The periodic save: written here when ticks are stepped by hand, else snapshotted here and
  // written by the save worker.
  void periodicSave(double tickStart, double seconds);
  void collectSaves();
  void recordGauges();
  static double SteadySeconds();

  ServerSettings settings_;
  Game game_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<SignInService> signIn_;
  std::unique_ptr<WorldMap> world_;
  std::unique_ptr<PathFinder> pathFinder_;
  std::unique_ptr<ServerMetrics> metrics_;  // read by the HTTP thread: outlives serverList_
  std::unique_ptr<ServerListService> serverList_;
  std::unique_ptr<PlayerSessions> sessions_;
  std::unique_ptr<ServerPresence> presence_;
  std::chrono::steady_clock::time_point nextBeat_{};
  std::unique_ptr<SocialStore> socialStore_;
  std::unique_ptr<ServerSocial> social_;
  std::unique_ptr<ServerMarket> market_;
  ServerWorld* serverWorld_ = nullptr;        // a service of game_
  DualServerTransport* transport_ = nullptr;  // owned by the network server
  std::vector<SaveHook> saveHooks_;
  std::unique_ptr<SaveWorker> saveWorker_;  // under run(): the periodic save off the tick
  bool saveDue_ = false;                    // the interval passed while the worker was busy
  double sinceSave_ = 0.0;
  static constexpr double kTrimInterval = 2.0;
  double sinceTrim_ = 0.0;
  std::size_t lastConnections_ = 0;
  bool trimDue_ = false;
  double lastSaveWall_ = 0.0;  // steady clock, used under run()
  bool realTime_ = false;      // run() drives the ticks
  std::int64_t ticks_ = 0;
  bool started_ = false;
};

}  // namespace tessera
