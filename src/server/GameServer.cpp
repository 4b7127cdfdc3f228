#include "server/GameServer.hpp"

#include <malloc.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/IdentityTokenVerifier.hpp"
#include "platform/SharedSecrets.hpp"
#include "net/GameSerializers.hpp"
#include "netcode/EnetServerTransport.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/ProximityGridInterest.hpp"
#include "netcode/TcpServerTransport.hpp"
#include "data/ContentPaths.hpp"
#include "player/SoftPopupBroadcast.hpp"
#include "server/CharacterCommits.hpp"
#include "server/DualServerTransport.hpp"
#include "server/PlayerSessions.hpp"
#include "server/ServerTemplates.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldObjectSpawner.hpp"
#include "server/WorldSpawner.hpp"
#include "server/PathFinder.hpp"
#include "server/SaveWorker.hpp"
#include "server/ServerListService.hpp"
#include "server/ServerMetrics.hpp"
#include "server/ServerPresence.hpp"
#include "server/SignInService.hpp"
#include "server/TickLoop.hpp"
#include "server/store/Store.hpp"
#include "server/WorldMap.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/ServerEconomy.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerMerchantPlaces.hpp"
#include "server/social/ServerSocial.hpp"
#include "server/social/SqliteSocialStore.hpp"

namespace tessera {

GameServer::GameServer(ServerSettings settings)
    : settings_(std::move(settings)), game_(GameOptions{.name = "server"}), metrics_(std::make_unique<ServerMetrics>()) {
  game_.setFixedDeltaTime(1.0 / settings_.tickRate);
  lastSaveWall_ = SteadySeconds();
}

double GameServer::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GameServer::~GameServer() {
  shutdown();
  // A start that failed after the network came up leaves it running: stop it before the sessions
  // its hooks point at are gone.
  if (sessions_ && transport_ != nullptr) stopNetwork();
}

std::int64_t GameServer::UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void GameServer::start() {
  if (started_) return;
  if (std::string problem = settings_.problem(); !problem.empty()) throw std::runtime_error("settings: " + problem);
  openStorage();
  startSignIn();
  loadWorld();
  // The game ports first: the list must not name a server before it accepts players.
  startNetwork();
  startServerList();
  game_.setServerActive(true);
  started_ = true;
  bool loopback = settings_.bindAddress == "127.0.0.1" || settings_.bindAddress == "::1" || settings_.bindAddress == "localhost";
  if (settings_.allowGuests && !loopback) {
    game_.log().warnf("Guest sign-in is allowed while listening on {}: anyone who reaches it can play as a guest",
                      settings_.bindAddress);
  }
  game_.log().infof("Server '{}' started: {} walkable cells, {} monster spawns, server list on {}:{}",
                    settings_.serverName, world_->walkableCount(), world_->monsterSpawns().size(),
                    settings_.bindAddress, httpPort());
}

void GameServer::openStorage() {
  store_ = Store::Open(settings_.databasePath.string());
  int purged = store_->tokens().purgeExpired(UnixNow());
  game_.log().infof("Database {} at schema version {} ({} expired tokens removed)", store_->connection().describe(),
                    store_->schemaVersion(), purged);
}

void GameServer::startSignIn() {
  SignInService::IdentityVerifier verify;
  auto secrets = SharedSecrets::LoadOrCreate(settings_.sharedSecretsFile, game_.log());
  if (secrets && secrets->IsValid()) {
    auto verifier = std::make_shared<IdentityTokenVerifier>(secrets->identityKey);
    verify = [verifier](std::string_view token, std::int64_t now) -> std::optional<std::string> {
      auto result = verifier->Verify(token, now);
      if (!result.ok()) return std::nullopt;
      return result.token->email;
    };
  } else {
    game_.log().warnf("No usable shared secrets in {}: identity sign-in is off", settings_.sharedSecretsFile.string());
  }
  signIn_ = std::make_unique<SignInService>(settings_, store_->accounts(), store_->tokens(), settings_.acceptedVersion,
                                            std::move(verify), &store_->leases());
}

void GameServer::loadWorld() {
  world_ = std::make_unique<WorldMap>(WorldMap::LoadFile(settings_.mapPath()));
  pathFinder_ = std::make_unique<PathFinder>(*world_);
}

void GameServer::startServerList() {
  serverList_ = std::make_unique<ServerListService>(settings_);
  // Announced first, so the list names every server of the database from its first answer.
  presence_ = std::make_unique<ServerPresence>(settings_, *store_, *signIn_);
  presence_->start(UnixNow(), settings_.listedTransport == "enet" ? enetPort() : tcpPort(), serverList_.get());
  nextBeat_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(presence_->beatSeconds()));
  serverList_->route("/metrics", [metrics = metrics_.get()] {
    return HttpReply{200, ServerMetrics::kContentType, metrics->Render()};
  });
  std::string error;
  if (!serverList_->start(error)) throw std::runtime_error(error);
}

void GameServer::startNetwork() {
  Game::Scope scope(game_);
  NetworkServer& server = NetworkServer::Of(game_);
  SignInQueue::Limits signInLimits;
  signInLimits.throttle.addressAttempts = {settings_.signInAttemptsPerAddressBurst, settings_.signInAttemptsPerAddressPerSecond};
  sessions_ = std::make_unique<PlayerSessions>(game_, *signIn_, *store_, signInLimits);
  sessions_->attach(server);
  startSocial();
  startEconomy();
  startMarket();
  server.SetInterestManagement(std::make_unique<ProximityGridInterest>(kInterestRadiusCells));
  // Players on a phone lose their network for a while (a tunnel, a lift): a minute of silence
  // before their account is freed for a new sign-in.
  server.idleTimeout = kIdleTimeoutSeconds;
  // The sends to a thousand players go out on the transport's own thread, beside the tick.
  auto transport = std::make_unique<DualServerTransport>(std::make_unique<TcpServerTransport>(
                                                             TcpServerTransport::kDefaultBatchSize,
                                                             TcpServerTransport::kDefaultMaxFrameSize, true),
                                                         std::make_unique<EnetServerTransport>(
                                                             EnetServerTransport::kDefaultBatchSize, EnetServerTransport::kDefaultMaxFrameSize,
                                                             static_cast<std::size_t>(settings_.enetMaxPeers)),
                                                         settings_.enetPort);
  transport_ = transport.get();
  if (!server.Listen(std::move(transport), settings_.bindAddress, settings_.tcpPort)) {
    transport_ = nullptr;
    throw std::runtime_error("cannot listen on " + settings_.bindAddress + " TCP port " +
                             std::to_string(settings_.tcpPort) + " and UDP port " + std::to_string(settings_.enetPort));
  }
  game_.setServerActive(true);
  populateWorld();
  game_.log().infof("Game ports: TCP {}, ENet {}", tcpPort(), enetPort());
}

void GameServer::startSocial() {
  socialStore_ = std::make_unique<SqliteSocialStore>(store_->connection());
  social_ = std::make_unique<ServerSocial>(game_, *socialStore_);
  sessions_->onEnter = [this](ServerPlayer& p) { social_->PlayerEntered(p); };
  sessions_->onLeave = [this](ServerPlayer& p) { social_->PlayerLeft(p); };
  // A guild's price is paid in gems: the payment is written at once, not at the next save.
  social_->guilds().onPaid = [this](Player& p) {
    if (auto* sp = dynamic_cast<ServerPlayer*>(&p)) sessions_->saveNow(*sp);
  };
}

void GameServer::startEconomy() {
  ServerEconomy::Settings economy;
  if (auto secrets = SharedSecrets::LoadOrCreate(settings_.sharedSecretsFile, game_.log()); secrets && secrets->IsValid()) {
    economy.receiptKeyHex = secrets->identityKey;
  } else {
    game_.log().warnf("No usable shared secrets in {}: store receipts are refused", settings_.sharedSecretsFile.string());
  }
  ServerEconomy& e = game_.emplaceService<ServerEconomy>(game_, std::move(economy));
  // Hooks of the sessions run in turn: the social code's first, then the economy's.
  auto entered = std::move(sessions_->onEnter);
  auto left = std::move(sessions_->onLeave);
  sessions_->onEnter = [entered, &e](ServerPlayer& p) {
    if (entered) entered(p);
    e.PlayerEntered(p);
  };
  sessions_->onLeave = [left, &e](ServerPlayer& p) {
    e.PlayerLeft(p);
    if (left) left(p);
  };
}

void GameServer::startMarket() {
  market_ = std::make_unique<ServerMarket>(
      game_, *store_, *CharacterCommits::of(game_),
      NpcServiceCatalogue::Load(ContentRoot() / "npcs" / "services.json", game_.log()), [] { return UnixNow(); });
  // Each hook tells the social side and then the market.
  auto enter = std::move(sessions_->onEnter);
  auto leave = std::move(sessions_->onLeave);
  sessions_->onEnter = [this, enter](ServerPlayer& p) {
    if (enter) enter(p);
    market_->PlayerEntered(p);
  };
  sessions_->onLeave = [this, leave](ServerPlayer& p) {
    if (leave) leave(p);
    market_->PlayerLeft(p);
  };
}

void GameServer::populateWorld() {
  // The game's records (items, skills, buffs) travel in the state of the first spawned monster.
  GameSerializers::Register();
  serverWorld_ = &game_.emplaceService<ServerWorld>(game_, *world_, *pathFinder_);
  serverWorld_->buildTiles();
  ServerTemplates::Register(game_.scene());
  WorldSpawner::SetPlayerPoints(game_, *serverWorld_);
  WorldSpawner::Counts counts = WorldSpawner::SpawnAll(game_, *serverWorld_);
  game_.log().infof("World populated: {} monsters, {} NPCs, {} chests", counts.monsters, counts.npcs, counts.chests);
  WorldObjectSpawner::Counts objects = WorldObjectSpawner::SpawnAll(game_, *serverWorld_);
  game_.log().infof("World objects: {} doors, {} teleporters, {} item spawns, {} rifts, {} bosses, {} random chest and {} "
                    "random monster areas",
                    objects.doors, objects.teleporters, objects.itemSpawns, objects.rifts, objects.bosses,
                    objects.randomChests, objects.randomMonsters);
  if (market_) game_.log().infof("Stall places: {}", market_->places().Spawn(serverWorld_->map().otherObjects()));
}

void GameServer::stopNetwork() {
  Game::Scope scope(game_);
  NetworkServer& server = NetworkServer::Of(game_);
  server.Shutdown();
  server.onDisconnected = nullptr;  // the sessions go before the Game does
  server.onAddPlayer = nullptr;
  if (sessions_) {
    sessions_->onEnter = nullptr;
    sessions_->onLeave = nullptr;
  }
  transport_ = nullptr;
}

AccountStore& GameServer::accounts() { return store_->accounts(); }
TokenStore& GameServer::tokens() { return store_->tokens(); }
CharacterStore& GameServer::characters() { return store_->characters(); }

std::uint16_t GameServer::tcpPort() const { return transport_ != nullptr ? transport_->port() : 0; }
std::uint16_t GameServer::enetPort() const { return transport_ != nullptr ? transport_->secondPort() : 0; }

int GameServer::httpPort() const { return serverList_ ? serverList_->port() : 0; }

void GameServer::tick(double seconds) {
  Game::Scope scope(game_);
  double start = SteadySeconds();
  game_.Frame(seconds);
  if (market_) market_->Tick();
  ++ticks_;
  beatPresence();
  returnMemory(seconds);
  periodicSave(start, seconds);
  metrics_->recordTick(SteadySeconds() - start);
  recordGauges();
}

void GameServer::periodicSave(double tickStart, double seconds) {
  collectSaves();
  sinceSave_ += seconds;
  // Under run() the interval is wall-clock time: ticks dropped under load must not make saves
  // rare. A caller stepping ticks by hand steps the interval with them.
  if (realTime_ ? tickStart - lastSaveWall_ >= settings_.saveInterval : sinceSave_ >= settings_.saveInterval) {
    sinceSave_ = 0.0;
    lastSaveWall_ = tickStart;
    saveDue_ = true;
  }
  if (!saveDue_) return;
  if (!saveWorker_) {
    saveDue_ = false;
    double saveStart = SteadySeconds();
    int saved = saveAll();
    store_->tokens().purgeExpired(UnixNow());
    metrics_->recordSave(SteadySeconds() - saveStart, saved);
    return;
  }
  // The last save is still being written (a slow disk): the snapshot waits for it, so the
  // worker always writes the newest state.
  if (saveWorker_->busy()) return;
  saveDue_ = false;
  std::vector<CharacterRecord> snapshot = sessions_ ? sessions_->onlineRecords() : std::vector<CharacterRecord>{};
  std::int64_t now = UnixNow();
  saveWorker_->submit(std::move(snapshot), now);
  for (const SaveHook& hook : saveHooks_) {
    try {
      hook(now);
    } catch (const std::exception& e) {
      game_.log().errorf("Save failed: {}", e.what());
    }
  }
}

void GameServer::collectSaves() {
  if (!saveWorker_) return;
  for (const SaveWorker::Outcome& o : saveWorker_->collect()) {
    metrics_->recordSave(o.seconds, o.saved);
    if (!o.error.empty()) {
      game_.log().errorf("Save failed after {} of {} characters: {}", o.saved, o.offered, o.error);
    }
  }
}

void GameServer::beatPresence() {
  if (!presence_ || std::chrono::steady_clock::now() < nextBeat_) return;
  nextBeat_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(presence_->beatSeconds()));
  try {
    for (std::int64_t account : presence_->beat(UnixNow(), static_cast<int>(sessions_->online()))) {
      game_.log().errorf("The lease on account {} went to another server while this one stalled; its player leaves",
                         account);
      sessions_->evict(account);
    }
  } catch (const std::exception& e) {
    // The database is away: the next beat tries again; the leases last three beats.
    game_.log().errorf("Renewing this server's leases failed: {}", e.what());
  }
}

void GameServer::recordGauges() {
  NetworkServer& server = NetworkServer::Of(game_);
  ServerMetrics::Gauges g;
  g.players = sessions_ ? static_cast<std::int64_t>(sessions_->online()) : 0;
  g.connections = static_cast<std::int64_t>(server.connections().size());
  g.spawnedObjects = static_cast<std::int64_t>(server.spawned().all().size());
  g.sendQueueBytes = static_cast<std::int64_t>(server.lastFlushBytes());
  g.signInWaiting = sessions_ ? static_cast<std::int64_t>(sessions_->signInQueue().waiting()) : 0;
  metrics_->setGauges(g);
  metrics_->setTraffic(server.bytesReceived(), server.bytesSent());
}

// Connections that go free their buffers, but the allocator keeps the pages for later; after
// a burst (a crowd leaving, a hostile peer dropped) hand them back, at most every few seconds
// since the walk over the heap takes a moment of the tick.
void GameServer::returnMemory(double seconds) {
  sinceTrim_ += seconds;
  std::size_t connections = transport_ != nullptr ? NetworkServer::Of(game_).connections().size() : 0;
  if (connections < lastConnections_) trimDue_ = true;
  lastConnections_ = connections;
  if (trimDue_ && sinceTrim_ >= kTrimInterval) {
    malloc_trim(0);
    trimDue_ = false;
    sinceTrim_ = 0.0;
  }
}

void GameServer::run(const std::atomic<bool>& stop) {
  TickLoop loop = TickLoop::Steady(1.0 / settings_.tickRate);
  realTime_ = true;
  lastSaveWall_ = SteadySeconds();
  if (!saveWorker_) saveWorker_ = std::make_unique<SaveWorker>(settings_.databasePath.string());
  loop.run(stop, [this, &loop](double period) {
    tick(period);
    metrics_->setDroppedTicks(loop.dropped());
  });
  // The shutdown's whole save comes after whatever the worker still holds.
  saveWorker_->wait();
  collectSaves();
  saveWorker_.reset();
  if (loop.dropped() > 0) game_.log().warnf("The tick fell behind: {} ticks dropped", loop.dropped());
}

int GameServer::saveAll() {
  int saved = 0;
  std::int64_t now = UnixNow();
  if (sessions_) {
    try {
      saved += sessions_->saveAll(now);
    } catch (const std::exception& e) {
      game_.log().errorf("Save failed: {}", e.what());
    }
  }
  for (const SaveHook& hook : saveHooks_) {
    try {
      saved += hook(now);
    } catch (const std::exception& e) {
      // One failing save must not stop the others nor the server; the next interval retries.
      game_.log().errorf("Save failed: {}", e.what());
    }
  }
  return saved;
}

void GameServer::farewell(double seconds) {
  if (!started_) return;
  std::size_t told = 0;
  {
    Game::Scope scope(game_);
    told = SoftPopupBroadcast::SendSoftPopupToEveryOne(kClosingMessage, true);
  }
  if (told == 0) return;
  game_.log().infof("Closing notice sent to {} players", told);
  const double period = 1.0 / settings_.tickRate;
  const double end = SteadySeconds() + seconds;
  while (SteadySeconds() < end) {
    tick(period);
    std::this_thread::sleep_for(std::chrono::duration<double>(period));
  }
}

void GameServer::shutdown() {
  if (!started_) return;
  started_ = false;
  // Written before the whole save below, which is newer.
  if (saveWorker_) {
    saveWorker_->wait();
    collectSaves();
    saveWorker_.reset();
  }
  // Everyone online is saved whole while still in the world, before the connections close.
  int saved = 0;
  if (sessions_) {
    try {
      saved = sessions_->commitAll(UnixNow());
    } catch (const std::exception& e) {
      game_.log().errorf("Saving everyone at shutdown failed: {}", e.what());
    }
  }
  saved += saveAll();
  stopNetwork();
  if (presence_) {
    try {
      presence_->stop();
    } catch (const std::exception& e) {
      game_.log().errorf("Leaving the server directory failed: {}", e.what());
    }
  }
  if (serverList_) serverList_->stop();
  game_.setServerActive(false);
  game_.log().infof("Server stopped after {} ticks; {} saved", ticks_, saved);
}

}  // namespace tessera
