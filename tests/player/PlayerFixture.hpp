#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/NpcWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerPresentation.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/SoftPopupPanel.hpp"
#include "player/ZoneMusic.hpp"
#include "world/Entity.hpp"

namespace tessera::testing {

// A monster or an NPC, as far as the player's rules tell them apart.
class Creature : public Entity {
 public:
  bool monster = true;
  bool isMonster() const override { return monster; }
  bool isNpc() const override { return !monster; }

 protected:
  void UpdateClient() override {}
  std::string UpdateServer() override { return state(); }
};

// A player whose game-server commands leave a trace.
class RecordingPlayer : public Player {
 public:
  std::vector<Vector2> destinations;
  std::vector<Vector2> posSelects;
  std::vector<NetworkIdentity*> pickups;
  int inits = 0;
  std::vector<std::string> receipts;
  void HandleCmdReceiptFromTransaction(std::string r) override { receipts.push_back(std::move(r)); }
  void HandleCmdSetNewDestination(Vector2 p) override { destinations.push_back(p); }
  void HandleCmdSetPosSelect(Vector2 p) override { posSelects.push_back(p); }
  void HandleCmdItemPickup(NetworkIdentity* item) override { pickups.push_back(item); }
  void HandleCmdPlayerInit() override { ++inits; }

 protected:
  // The state stays what the test set; the game server's state machine is not here.
  std::string UpdateServer() override { return state(); }
};

struct FakePresentation : PlayerPresentation {
  int weapon = 0, hat = 0, colors = 0, outfits = 0;
  bool outfitsVisible = true, supporter = false, sprites = true, bubble = false, reflectShown = false;
  void ShowClassWeapon() override { ++weapon; }
  void RedrawHat() override { ++hat; }
  void RedrawColors() override { ++colors; }
  void RedrawOutfits() override { ++outfits; }
  void SetOutfitsVisible(bool v) override { outfitsVisible = v; }
  void SetSupporterDecoration(bool v) override { supporter = v; }
  void SetSpritesVisible(bool v) override { sprites = v; }
  void SetTypingBubble(bool v) override { bubble = v; }
  void SetReflectEffect(bool v) override { reflectShown = v; }
};

struct FakePopup : SoftPopupPanel {
  std::vector<std::pair<std::string, Color>> shown;
  void Show(const std::string& text, Color color) override { shown.emplace_back(text, color); }
};

struct FakeMusic : ZoneMusic {
  std::vector<eZoneType> zones;
  void PlayZoneMusic(eZoneType zone) override { zones.push_back(zone); }
};

struct FakeNpcWindows : NpcWindows {
  std::vector<std::string> opened;
  void OpenShop(Entity&) override { opened.push_back("shop"); }
  void OpenCraftManagement() override { opened.push_back("craftManagement"); }
  void OpenBank() override { opened.push_back("bank"); }
  void OpenCraft() override { opened.push_back("craft"); }
  void OpenServerList() override { opened.push_back("serverList"); }
  void OpenMerchantPlace(std::int32_t p) override { opened.push_back("merchant" + std::to_string(p)); }
  void OpenRename() override { opened.push_back("rename"); }
  void OpenNameColor(std::uint8_t g) override { opened.push_back("grade" + std::to_string(g)); }
  void OpenPvp() override { opened.push_back("pvp"); }
  void OpenPatreon(const std::vector<std::string>& s) override { opened.push_back("patreon" + std::to_string(s.size())); }
  void OpenGuild() override { opened.push_back("guild"); }
  void OpenRecycle(std::int32_t a, std::int32_t b) override { opened.push_back("recycle" + std::to_string(a) + "-" + std::to_string(b)); }
  void OpenUpgrade(std::int32_t a, std::int32_t b) override { opened.push_back("upgrade" + std::to_string(a) + "-" + std::to_string(b)); }
  void OpenDelivery() override { opened.push_back("delivery"); }
  void OpenAuctionHouse() override { opened.push_back("auctionhouse"); }
};

// One side without networking: a player object on a Game whose roles the test picks.
class SoloPlayer {
 public:
  explicit SoloPlayer(bool server = true);
  Game& game() { return *game_; }
  Player& player() { return *player_; }
  PlayerSyncToOwner& owner() { return *owner_; }
  Player& AddPlayer(Vector2 at = {});
  Creature& AddCreature(bool monster, Vector2 at = {});

 private:
  std::unique_ptr<Game> game_;
  Game::Scope scope_;
  Player* player_ = nullptr;
  PlayerSyncToOwner* owner_ = nullptr;
};

// A server and one client in one process over the in-memory transport. The client's player
// is the local player; monsters and NPCs are spawned by the server and appear on the client.
class PlayerWorld {
 public:
  // `prepareClient` runs on the client's Game before it connects.
  explicit PlayerWorld(const std::function<void(Game& client)>& prepareClient = {});
  ~PlayerWorld();

  void Tick(int frames = 1, double dt = 0.05);
  bool TickUntil(const std::function<bool()>& done, int maxFrames = 200);

  Game& server() { return *server_; }
  Game& client() { return *client_; }
  RecordingPlayer* serverPlayer();
  Player* clientPlayer();
  Creature& SpawnCreature(bool monster, Vector2 at, std::string name = "creature");
  template <class T>
  T* OnClient(std::uint32_t netId) {
    NetworkIdentity* id = NetworkClient::Of(*client_).spawned().Find(netId);
    return id == nullptr ? nullptr : id->gameObject().template GetComponent<T>();
  }
  // A tap with the primary pointer at a world point (the client has no camera: screen = world).
  void Tap(Vector2 worldPoint, int fingers = 0);

 private:
  std::unique_ptr<Game> server_;
  std::unique_ptr<Game> client_;
};

}  // namespace tessera::testing
