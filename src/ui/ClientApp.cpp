/*
 * Builds one client inside its own Game and drives it frame by frame. The constructor registers
 * templates, installs the platform services, then makes the camera and the network manager; unless
 * the client is bare, the HUD and the map follow. Connect starts a session from options_, and Tick
 * runs the frame, saves preferences, moves a pending server change forward and notes why a
 * connection ended. Connecting, travelling and that note share options_ for the address and
 * disconnectReason_ for the explanation. Engine work runs under a Game::Scope, since several
 * clients can live in one process.
 */
#include "ui/ClientApp.hpp"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/Camera.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/TileMap.hpp"
#include "net/GameSerializers.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "player/HudCanvas.hpp"
#include "net/ServerListDocument.hpp"
#include "net/UIServerList.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "platform/HttpClient.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/PlatformSettings.hpp"
#include "player/CameraMMO2D.hpp"
#include "player/InventoryWindows.hpp"
#include "player/PixelDensityCamera.hpp"
#include "player/UIZoom.hpp"
#include "player/Player.hpp"
#include "player/PlayerTemplate.hpp"
#include "ui/ClientMapObjects.hpp"
#include "ui/ClientMapTiles.hpp"
#include "ui/CountingClientTransport.hpp"
#include "ui/RecordingClientTransport.hpp"
#include "ui/ClientServices.hpp"
#include "ui/EconomyCanvas.hpp"
#include "ui/UIChat.hpp"
#include "ui/EntityArt.hpp"
#include "ui/HudDock.hpp"
#include "ui/MarketCanvas.hpp"
#include "ui/UIOutfitColor.hpp"
#include "ui/UIPortal.hpp"
#include "ui/ShellCanvas.hpp"
#include "ui/SocialCanvas.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

// options_ is declared before game_, so it is filled first and the Game reads its name, seed and
// preferences file from the member; the parameter has been moved from by then. A replay or
// recording file that cannot be opened makes the constructor throw.
ClientApp::ClientApp(ClientOptions options)
    : options_(std::move(options)),
      game_(std::make_unique<Game>(
          GameOptions{.name = options_.name, .seed = options_.seed, .preferencesFile = options_.preferencesFile})) {
  Game::Scope scope(*game_);
  BuildScene();
}

// Disconnects while all members still exist. Afterwards they go in reverse order of declaration,
// so services_ is destroyed before the Game it was built on.
ClientApp::~ClientApp() {
  Game::Scope scope(*game_);
  NetworkClient::Of(*game_).Disconnect();
}

// The order matters: the manager and its traffic counts come before the shell and the services
// that receive them, and the services come before the canvases that take their NPC windows.
void ClientApp::BuildScene() {
  Scene& scene = game_->scene();
  GameSerializers::Register();
  WorldTemplates::Register(scene);
  PlayerTemplate::Register(scene);
  PlatformSettings settings;
  // An empty option leaves the default of PlatformSettings in place. Settings have to be complete
  // before Install receives them.
  if (!options_.serverListUrl.empty()) settings.serverListUrl = options_.serverListUrl;
  if (!options_.sharedSecretsFile.empty()) {
    settings.sharedSecretsFile = options_.sharedSecretsFile;
    settings.LoadSecrets(game_->log());
  }
  PlatformServices::Install(*game_, settings);
  BuildCamera();
  BuildManager();
  // A bare client stops here: services_ stays null, so services() must not be used, and no map is
  // read, so mapBounds() is empty and blocked() says no for every cell.
  if (options_.bare) {
    NetworkClient::Of(*game_).onSpawned = [](NetworkIdentity& identity) { KeepStateOnly(identity); };
    return;
  }
  scene.CreateObject("EntityArt", nullptr, [](GameObject& o) { o.AddComponent<EntityArt>(); });
  SocialCanvas& social = SocialCanvas::Build(scene);
  ShellCanvas& shell = ShellCanvas::Build(scene, manager_, traffic_);
  services_ = std::make_unique<ClientServices>(*game_, *manager_);
  services_->serverList().onSwitch = [this](const std::string& ip) { TravelTo(ip); };
  social.FillInspect();  // the inspect window is the HUD's, built just above
  InventoryWindows& items = InventoryWindows::Create(scene);
  EconomyCanvas::Build(scene, services_->npcWindows(), items);
  MarketCanvas& market = MarketCanvas::Build(scene, services_->npcWindows());
  UIOutfitColor& outfit = UIOutfitColor::Create(scene);
  UIPortal::Create(scene);
  HudDock::Dock(scene, services_->hud());
  // The world's windows step aside while the game menu covers the game.
  if (auto* hud = scene.FindObjectOfType<HudCanvas>()) shell.HideBehindMenus(hud->gameObject());
  if (GameObject* buttons = social.buttons.get()) shell.HideBehindMenus(*buttons);
  if (UIChat* chat = social.chat.get()) shell.HideBehindMenus(chat->gameObject());
  if (auto* items = scene.FindObjectOfType<InventoryWindows>()) shell.HideBehindMenus(items->gameObject());
  if (GameObject* mini = scene.Find("MiniChat")) shell.HideBehindMenus(*mini);
  // Held by the canvas: the row starts switched off, where a search by name does not see it.
  if (GameObject* row = market.buttons.get()) shell.HideBehindMenus(*row);
  if (GameObject* gems = scene.Find("GemShopButton")) shell.HideBehindMenus(*gems);
  shell.HideBehindMenus(outfit.gameObject());
  // Comes after BuildCamera because it moves camera_ to the middle of the map.
  LoadMap();
}

// Strips a spawned object down to its identity and movement by disabling the other components and
// switching off its children. The local player is left whole. The child list is copied first, so
// switching children off cannot disturb the loop.
void ClientApp::KeepStateOnly(NetworkIdentity& identity) {
  if (identity.isLocalPlayer()) return;
  GameObject& o = identity.gameObject();
  // Children are trigger areas, art and bars: nothing the replicated state lives in.
  for (Transform* child : std::vector<Transform*>(o.transform().children())) child->gameObject().SetActive(false);
  for (const auto& c : o.components()) {
    // The movement goes on so the object's place follows the server's steps.
    if (dynamic_cast<NetworkIdentity*>(c.get()) != nullptr || dynamic_cast<MovementManager*>(c.get()) != nullptr) continue;
    c->setEnabled(false);
  }
}

// The follow script and the zoom are given the same density component, so a zoom change also
// reaches the camera that follows the player.
void ClientApp::BuildCamera() {
  game_->scene().CreateObject("Main Camera", nullptr, [this](GameObject& o) {
    camera_ = &o.AddComponent<Camera>();
    auto& density = o.AddComponent<PixelDensityCamera>();
    density.cameraCheck = *camera_;
    auto& follow = o.AddComponent<CameraMMO2D>();
    follow.pixelDensity = density;
    // The stored zoom level of the settings sets the density's pixels per unit.
    o.AddComponent<UIZoom>().pixelDensity = density;
  });
}

// The popup and the version panel are made first because the manager takes references to them.
// Both start switched off, and serverMessage() later reads what the server said from them.
void ClientApp::BuildManager() {
  Scene& scene = game_->scene();
  // The popup the network manager writes the server's error texts into.
  popup_ = &scene.CreateObject("Popup");
  popupText_ = &scene.CreateObject("Text", &popup_->transform()).AddComponent<Text>();
  popup_->SetActive(false);
  // The outdated-version panel the manager opens for that one refusal, with the server's words.
  outdated_ = &scene.CreateObject("OutdatedVersion");
  scene.CreateObject("Text", &outdated_->transform()).AddComponent<Text>().text = std::string(NetworkManagerMMO::kOutdatedVersion);
  outdated_->SetActive(false);
  GameObject& m = scene.CreateObject("NetworkManager", nullptr, [this](GameObject& o) {
    auto& nm = o.AddComponent<NetworkManagerMMO>();
    // Without a factory in the options the manager's own stays, and if that is empty too,
    // WrapTransport falls back to TCP.
    if (options_.makeTransport) nm.makeTransport = options_.makeTransport;
    nm.uiPopup = Ref<GameObject>(popup_);
    nm.uiOutdatedVersion = Ref<GameObject>(outdated_);
    nm.uiOutdatedVersioniOS = Ref<GameObject>(outdated_);
  });
  manager_ = m.GetComponent<NetworkManagerMMO>();
  // Runs after the factory is set, since it wraps whatever makeTransport holds at this moment.
  WrapTransport(*manager_);
  // Lets Tick tell a session that was dropped from an address where nobody answered.
  NetworkClient::Of(*game_).onConnected = [this] { wasConnected_ = true; };
  if (options_.loginScreen) login_ = &UILogin::Create(scene, *manager_);
}

// Every connection is counted (the network overlay reads the counts), recorded when asked,
// or replaced by a recording when one is played.
void ClientApp::WrapTransport(NetworkManagerMMO& manager) {
  // One counter object is shared by every transport the factory makes, so a reconnection does not
  // start a new one.
  traffic_ = std::make_shared<TrafficCounts>();
  std::function<std::unique_ptr<ClientTransport>()> base = manager.makeTransport;
  if (!base) base = [] { return std::make_unique<TcpClientTransport>(); };
  // A replay wins over a recording: with both files named, nothing is recorded.
  if (!options_.replayFile.empty()) {
    std::string error;
    auto batches = SessionRecording::Read(options_.replayFile, &error);
    if (!batches) throw std::runtime_error(error);
    Game* game = game_.get();
    // Every call builds a fresh replay from the stored batches, so connecting again plays from a
    // new transport. replay_ points at the latest one without owning it; ownership passes to the
    // counting wrapper.
    base = [this, game, batches = std::move(*batches)] {
      auto replay = std::make_unique<ReplayClientTransport>(batches, [game] { return game->clock().unscaledTime(); });
      replay_ = replay.get();
      return std::unique_ptr<ClientTransport>(std::move(replay));
    };
  } else if (!options_.recordFile.empty()) {
    recording_ = std::make_shared<SessionRecording>();
    std::string error;
    if (!recording_->Open(options_.recordFile, &error)) throw std::runtime_error(error);
    // The earlier factory is captured by value. A reference would make the new lambda call itself
    // without end. The token is looked up when the recorder asks for it, not when the transport is
    // made.
    base = [base, recording = recording_, &manager] {
      return std::make_unique<RecordingClientTransport>(base(), recording,
                                                        [&manager] { return std::vector<std::string>{manager.LoadSignInToken()}; });
    };
  }
  // Counting is the outermost layer, so live, recorded and replayed connections all pass through
  // it.
  manager.makeTransport = [base, counts = traffic_] { return std::make_unique<CountingClientTransport>(base(), counts); };
}

// Without a map file floor_ and obstacles_ stay null, which the map queries below treat as no
// restriction. The tiles are loaded before the objects, because a football looks up the tile
// layers when it is placed.
void ClientApp::LoadMap() {
  if (options_.mapFile.empty()) return;
  mapTiles_ = ClientMapTiles::Load(game_->scene(), options_.mapFile, game_->log());
  ClientMapObjects::Load(game_->scene(), options_.mapFile, game_->log());
  monsterSpawns_ = ClientMapTiles::MonsterSpawns(options_.mapFile);
  // Until the player is in, the camera looks at the middle of the map rather than its corner.
  for (TileMap* map : game_->scene().FindObjectsOfType<TileMap>()) {
    if (map->layerName == "floor") floor_ = map;
    if (map->layerName == "obstacles") obstacles_ = map;
  }
  for (TileMap* map : game_->scene().FindObjectsOfType<TileMap>()) {
    // The first layer with any cells decides. Bounds from x 0 to 100 put the camera at x 50.
    const TileMap::CellBounds b = map->cellBounds();
    if (b.empty()) continue;
    camera_->transform().setPosition({static_cast<float>(b.min.x + b.max.x) * 0.5f,
                                      static_cast<float>(b.min.y + b.max.y) * 0.5f, -10.0f});
    break;
  }
}

// Waits for the answer by polling the services itself, because no frames run yet to do it. On
// success the first usable entry goes into options_ for Connect, and the full list goes to the
// manager, where TravelTo looks servers up.
bool ClientApp::UseServerList(double timeoutSeconds, std::string* error) {
  Game::Scope scope(*game_);
  PlatformServices* services = PlatformServices::Find(*game_);
  const std::string url = services->settings().serverListUrl;
  std::optional<HttpResponse> answer;
  services->http().Get(url, [&answer](const HttpResponse& r) { answer = r; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  // The steady clock keeps the limit independent of changes to the system time. The short sleep
  // avoids a busy loop, so the wait can run over by about one 20 ms step.
  while (!answer && std::chrono::steady_clock::now() < until) {
    services->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Puts the address in front of the reason and returns false, so each failing path is one return.
  // A caller may pass null when it does not want the text.
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "server list " + url + ": " + why;
    return false;
  };
  if (!answer) return fail("no answer");
  if (!answer->ok) return fail(answer->error.empty() ? "HTTP status " + std::to_string(answer->status) : answer->error);
  ServerListDocument::Result list = ServerListDocument::Parse(answer->body);
  if (!list.servers) return fail(list.error);
  for (const ServerInfo& server : *list.servers) {
    if (server.IsListedFor(0) && server.PortNumber() != 0) {
      options_.address = server.ip;
      options_.port = server.PortNumber();
      manager_->serverList = *list.servers;
      return true;
    }
  }
  return fail("no open server listed");
}

// True means the attempt has started, not that the server accepted it; the outcome shows up in
// later Ticks. The old error is cleared first, since Tick writes a reason only into an empty one.
bool ClientApp::Connect() {
  Game::Scope scope(*game_);
  ClearError();
  manager_->networkAddress = options_.address;
  manager_->port = options_.port;
  const std::string account = options_.account.empty() ? UILogin::GuestAccount(game_->preferences()) : options_.account;
  manager_->authenticator().loginAccount = account;
  // A session started from the options is a script's: a new account's character takes the
  // account's name (the same rule allows both) instead of waiting at the creation panel.
  manager_->characterToCreate = account;
  if (!manager_->StartClient()) {
    disconnectReason_ = "could not start connecting to " + options_.address + ":" + std::to_string(options_.port);
    return false;
  }
  return true;
}

// Records the destination and leaves the work to ContinueTravel. An ip that is not in the list
// serves as its own name. A second call replaces the first and gets a full set of tries.
void ClientApp::TravelTo(const std::string& ip) {
  travelIp_ = ip;
  travelName_ = ip;
  for (const ServerInfo& server : manager_->serverList) {
    if (server.ip == ip) travelName_ = server.name;
  }
  travelTries_ = 0;
  // The old server saves the character and lets it go when it sees the connection close.
  travelWait_ = kTravelPauseSeconds;
}

// Called from every Tick; does nothing unless a destination is set. Arrival is the local player
// standing in the world on the target address, and until then each ended attempt leads to another.
void ClientApp::ContinueTravel(double seconds) {
  if (travelIp_.empty()) return;
  if (inWorld() && manager_->networkAddress == travelIp_) {
    travelIp_.clear();
    travelName_.clear();
    return;
  }
  // The wait runs down only while no connection is active, so it starts once the old one has
  // closed. With frames of 0.25 s the 0.5 s pause ends on the second frame.
  if (NetworkClient::Of(*game_).active()) return;
  travelWait_ -= seconds;
  if (travelWait_ > 0.0) return;
  const ServerInfo* target = nullptr;
  for (const ServerInfo& server : manager_->serverList) {
    if (server.ip == travelIp_ && server.PortNumber() != 0) target = &server;
  }
  // The count goes up before the comparison: tries 1 to 8 go ahead and the ninth gives up. In that
  // case the reason left by the last attempt stays for lastError().
  if (target == nullptr || ++travelTries_ > kTravelTries) {
    if (target == nullptr) disconnectReason_ = "the server " + travelName_ + " is no longer listed";
    travelIp_.clear();
    travelName_.clear();
    return;
  }
  options_.address = target->ip;
  options_.port = target->PortNumber();
  UILogin::serverName() = target->name;
  if (PlatformServices* s = PlatformServices::Find(*game_)) game_->preferences().SetString(s->settings().lastServerKey, target->ip);
  // Set before connecting, this wait begins to count when the attempt has ended. A start that
  // fails at once is therefore retried after the same 1.5 s.
  travelWait_ = kTravelRetrySeconds;
  Connect();
}

void ClientApp::Disconnect() {
  Game::Scope scope(*game_);
  manager_->StopClient();
}

// wasConnected_ is reset along with the texts; otherwise a failed new attempt would be reported as
// a closed connection.
void ClientApp::ClearError() {
  disconnectReason_.clear();
  wasConnected_ = false;
  if (popupText_ != nullptr) popupText_->text.clear();
  if (outdated_ != nullptr) outdated_->SetActive(false);
}

// The version panel comes before the popup, whose text may be empty or older. Its words stay
// readable until ClearError switches the panel off.
std::string ClientApp::serverMessage() const {
  if (outdated_ != nullptr && outdated_->activeSelf()) return std::string(NetworkManagerMMO::kOutdatedVersion);
  return popupText_ != nullptr ? popupText_->text : std::string();
}

bool ClientApp::active() const { return NetworkClient::Of(*game_).active(); }

bool ClientApp::holdsToken() const { return !manager_->authenticator().loginTokenId.empty(); }

void ClientApp::Tick(double seconds) {
  Game::Scope scope(*game_);
  // Sampled before the frame, so a connection that ends during it shows as a change from active to
  // inactive and is reported once.
  const bool wasActive = NetworkClient::Of(*game_).active();
  game_->Frame(seconds);
  // What the player chose this frame (a guest name, a server, a quick slot, a queued receipt)
  // reaches the file at once, so a crash or a closed window loses none of it.
  game_->preferences().Save();
  ContinueTravel(seconds);
  // A reason already written, such as a travel target that is no longer listed, is kept.
  if (wasActive && !NetworkClient::Of(*game_).active() && disconnectReason_.empty()) {
    // Where the manager actually connected: the sign-in screen may have picked another server.
    disconnectReason_ = wasConnected_ ? "the server closed the connection"
                                      : "no game server answered at " + manager_->networkAddress + ":" +
                                            std::to_string(manager_->port);
  }
}

TileMap::CellBounds ClientApp::mapBounds() const {
  return floor_ != nullptr ? floor_->cellBounds() : TileMap::CellBounds{};
}

// A cell outside the floor counts as blocked even without an obstacle. A missing layer blocks
// nothing.
bool ClientApp::blocked(Cell cell) const {
  if (floor_ != nullptr && !floor_->HasTile(cell)) return true;
  return obstacles_ != nullptr && obstacles_->HasTile(cell);
}

bool ClientApp::connecting() const { return manager_->IsConnecting(); }

// Both parts are needed: the manager can reach the World state before the server has spawned the
// player.
bool ClientApp::inWorld() const { return manager_->state == NetworkState::World && localPlayer() != nullptr; }

Player* ClientApp::localPlayer() const {
  NetworkIdentity* id = NetworkClient::Of(*game_).localPlayer();
  return id != nullptr ? id->gameObject().GetComponent<Player>() : nullptr;
}

// The server's own words come before the client's guess at why the connection ended.
std::string ClientApp::lastError() const {
  if (std::string said = serverMessage(); !said.empty()) return said;
  return disconnectReason_;
}

}  // namespace tessera
