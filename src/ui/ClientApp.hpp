#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Vector2.hpp"

#include "engine/Game.hpp"
#include "engine/Cell.hpp"
#include "engine/TileMap.hpp"
#include "ui/ClientMapTiles.hpp"
#include "ui/ClientOptions.hpp"

namespace tessera {

class Camera;
class ReplayClientTransport;
class SessionRecording;
struct TrafficCounts;
class ClientServices;
class GameObject;
class NetworkIdentity;
class NetworkManagerMMO;
class Player;
class Scene;
class Text;
class TileMap;
class UILogin;

// One game client without a window: its Game with the templates, the platform services, the
// network manager (and the sign-in screen when asked for), the camera that follows the local
// player and the map's tile layers. The window client draws this same Game; bots run many.
class ClientApp {
 public:
  static constexpr double kTravelPauseSeconds = 0.5;
  static constexpr double kTravelRetrySeconds = 1.5;
  static constexpr int kTravelTries = 8;

  explicit ClientApp(ClientOptions options);
  ~ClientApp();
  ClientApp(const ClientApp&) = delete;
  ClientApp& operator=(const ClientApp&) = delete;

  Game& game() { return *game_; }
  const ClientOptions& options() const { return options_; }
  NetworkManagerMMO& manager() { return *manager_; }
  UILogin* login() { return login_; }
  Camera& camera() { return *camera_; }
  // What every connection's transport carried, counted where frames go in and out.
  const TrafficCounts& traffic() const { return *traffic_; }
  // The replay being played (null without --replay); finished once every batch is in.
  ReplayClientTransport* replay() const { return replay_; }
  // The HUD's services; a bare client has none.
  ClientServices& services() { return *services_; }

  // Downloads the server list and takes its first open server as the address to connect to.
  // Blocks for at most `timeoutSeconds` of wall time (start-up only, before any game runs);
  // false with the reason otherwise.
  bool UseServerList(double timeoutSeconds, std::string* error);

  // Starts the connection to the configured server with the configured account; a new account
  // gets a character of the account's name without the creation panel.
  bool Connect();
  // Moves the session to the listed server of this ip (the in-game server list chose it):
  // once the old connection is closed, connects there with the same account and token, and
  // tries again for a while when that server still sees the character on the old one.
  void TravelTo(const std::string& ip);
  // The name of the server being travelled to; empty when not travelling.
  const std::string& travellingTo() const { return travelName_; }
  void Disconnect();
  // One client frame with this Game current.
  void Tick(double seconds);

  bool connecting() const;
  bool inWorld() const;
  // The local player once the server has spawned it.
  Player* localPlayer() const;
  // The server's last error text (refused sign-in, ...) or why the connection ended; empty
  // while nothing went wrong.
  std::string lastError() const;
  // Forgets the last error, before a new attempt the sign-in screen starts.
  void ClearError();
  // The server's own text of its last error message ("Outdated version", a refusal, a note that
  // did not end the session); empty when it sent none.
  std::string serverMessage() const;
  // Whether a connection runs (or is being made).
  bool active() const;
  // Whether the server handed out a sign-in token that a reconnection can present.
  bool holdsToken() const;
  // Tiles of the map read into the scene.
  std::size_t mapTiles() const { return mapTiles_; }
  // Where the map says monsters live, for scripts looking for a fight.
  const std::vector<ClientMapTiles::Spawn>& monsterSpawns() const { return monsterSpawns_; }
  // The cells the map's floor covers (empty without a map): the camera stays inside them.
  TileMap::CellBounds mapBounds() const;
  // Whether the map draws an obstacle on the cell (water, trees, walls): where no one walks.
  bool blocked(Cell cell) const;

 private:
  void BuildScene();
  void BuildCamera();
  void BuildManager();
  void LoadMap();
  void ContinueTravel(double seconds);
  // A bare client's view of what the server spawned for others: state and movement only.
  static void KeepStateOnly(NetworkIdentity& identity);
  void WrapTransport(NetworkManagerMMO& manager);

  ClientOptions options_;
  std::unique_ptr<Game> game_;
  NetworkManagerMMO* manager_ = nullptr;
  UILogin* login_ = nullptr;
  std::unique_ptr<ClientServices> services_;
  Camera* camera_ = nullptr;
  Text* popupText_ = nullptr;
  GameObject* popup_ = nullptr;
  GameObject* outdated_ = nullptr;
  std::size_t mapTiles_ = 0;
  std::vector<ClientMapTiles::Spawn> monsterSpawns_;
  const TileMap* floor_ = nullptr;
  const TileMap* obstacles_ = nullptr;
  std::shared_ptr<TrafficCounts> traffic_;
  std::shared_ptr<SessionRecording> recording_;
  ReplayClientTransport* replay_ = nullptr;
  bool wasConnected_ = false;
  std::string disconnectReason_;
  std::string travelIp_, travelName_;
  double travelWait_ = 0.0;
  int travelTries_ = 0;
};

}  // namespace tessera
