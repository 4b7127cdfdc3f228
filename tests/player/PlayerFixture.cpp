/*
 * Builds the worlds the player tests run in. SoloPlayer holds one Game with a plain Player and no
 * network, so that command handlers can be called directly. PlayerWorld joins a server Game and a
 * client Game over the in-memory transport and registers the same templates on both, so what the
 * server spawns can appear on the client. Nothing moves between the two until Tick runs their
 * frames, and each side is run inside its own Game::Scope.
 */
#include "PlayerFixture.hpp"

#include <gtest/gtest.h>

#include "engine/BoxCollider2D.hpp"
#include "netcode/Guid.hpp"
#include "engine/Input.hpp"
#include "engine/Scene.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "world/MovementManager.hpp"

namespace tessera::testing {
namespace {

// Each id is used twice, for the template and for the identity of the objects built from it, and
// the two must agree.
constexpr const char* kPlayerAsset = "7a1f0c9e-0000-4000-8000-000000000001";
constexpr const char* kMonsterAsset = "7a1f0c9e-0000-4000-8000-000000000002";
constexpr const char* kNpcAsset = "7a1f0c9e-0000-4000-8000-000000000003";

// Both sides build a RecordingPlayer, though the tests read the records from the server's one. The
// reference to the movement manager has to be set by hand after that component is added.
void buildPlayer(GameObject& o) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kPlayerAsset));
  auto& p = o.AddComponent<RecordingPlayer>();
  o.AddComponent<PlayerSyncToOwner>();
  auto& move = o.AddComponent<MovementManager>();
  p.movementManager = Ref<MovementManager>(&move);
  o.AddComponent<BoxCollider2D>();
}

void buildCreature(GameObject& o, bool monster, const char* asset) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(asset));
  auto& c = o.AddComponent<Creature>();
  c.monster = monster;
  o.AddComponent<BoxCollider2D>();
}

void registerTemplates(Game& game) {
  game.scene().templates().Register({"Player", kPlayerAsset, buildPlayer});
  game.scene().templates().Register(
      {"Monster", kMonsterAsset, [](GameObject& o) { buildCreature(o, true, kMonsterAsset); }});
  game.scene().templates().Register({"Npc", kNpcAsset, [](GameObject& o) { buildCreature(o, false, kNpcAsset); }});
}

}  // namespace

// The scope is entered on a game that already exists because game_ is declared before scope_; for
// the same reason the scope is left before the game is destroyed. The role is set before the
// player is added, and it is either server or client, never both.
SoloPlayer::SoloPlayer(bool server) : game_(std::make_unique<Game>(GameOptions{.name = "solo"})), scope_(*game_) {
  game_->setServerActive(server);
  game_->setClientActive(!server);
  player_ = &AddPlayer();
  owner_ = player_->syncToOwner();
}

// Adds a plain Player rather than a RecordingPlayer, so the real command handlers run. It has no
// movement manager.
Player& SoloPlayer::AddPlayer(Vector2 at) {
  GameObject& o = game_->scene().CreateObject("player");
  o.transform().setPosition(Vector3(at.x, at.y, 0.0f));
  auto& p = o.AddComponent<Player>();
  o.AddComponent<PlayerSyncToOwner>();
  p.setHealth(p.healthMax());
  p.setMana(p.manaMax());
  return p;
}

Creature& SoloPlayer::AddCreature(bool monster, Vector2 at) {
  GameObject& o = game_->scene().CreateObject(monster ? "monster" : "npc");
  o.transform().setPosition(Vector3(at.x, at.y, 0.0f));
  auto& c = o.AddComponent<Creature>();
  c.monster = monster;
  c.setHealth(c.healthMax());
  return c;
}

// The order matters: templates first, then the handler that creates the player, then listening,
// then the caller's preparation, and only then the connection. The constructor returns once both
// sides have the player, or records a failure.
PlayerWorld::PlayerWorld(const std::function<void(Game& client)>& prepareClient)
    : server_(std::make_unique<Game>(GameOptions{.name = "server"})),
      client_(std::make_unique<Game>(GameOptions{.name = "client"})) {
  registerTemplates(*server_);
  registerTemplates(*client_);
  {
    Game::Scope scope(*server_);
    NetworkServer& s = NetworkServer::Of(*server_);
    s.onAddPlayer = [this](NetworkConnection& c) {
      // The middle of the first cell; tests measure their distances from this point.
      GameObject* player = server_->scene().Instantiate("Player", Vector3(0.5f, 0.5f, 0.0f));
      auto* p = player->GetComponent<Player>();
      p->setHealth(p->healthMax());
      p->setMana(p->manaMax());
      NetworkServer::Of(*server_).AddPlayerForConnection(c, *player);
    };
    // The server is given port 0, and the client asks it for the port to connect to.
    EXPECT_TRUE(s.Listen(std::make_unique<MemoryServerTransport>(), "127.0.0.1", 0));
  }
  {
    Game::Scope scope(*client_);
    if (prepareClient) prepareClient(*client_);
    EXPECT_TRUE(NetworkClient::Of(*client_).Connect(std::make_unique<MemoryClientTransport>(), "127.0.0.1",
                                                    NetworkServer::Of(*server_).port()));
  }
  EXPECT_TRUE(TickUntil([this] { return clientPlayer() != nullptr && serverPlayer() != nullptr; }));
}

// The client leaves while the server still exists, and each side is closed inside its own scope.
PlayerWorld::~PlayerWorld() {
  {
    Game::Scope scope(*client_);
    NetworkClient::Of(*client_).Disconnect();
  }
  Game::Scope scope(*server_);
  NetworkServer::Of(*server_).Shutdown();
}

// The server's frame comes before the client's, so the client can see in the same tick what the
// server has just sent.
void PlayerWorld::Tick(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    {
      Game::Scope scope(*server_);
      server_->Frame(dt);
    }
    Game::Scope scope(*client_);
    client_->Frame(dt);
  }
}

// The condition is checked before each tick and once more after the last, so one that already
// holds costs no frame.
bool PlayerWorld::TickUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Tick();
  }
  return done();
}

// Returns the player of the first connection that has one, or null before it has been added.
// Players spawned without a connection are not found here.
RecordingPlayer* PlayerWorld::serverPlayer() {
  for (auto& [id, c] : NetworkServer::Of(*server_).connections()) {
    if (c->identity() != nullptr) return c->identity()->gameObject().GetComponent<RecordingPlayer>();
  }
  return nullptr;
}

Player* PlayerWorld::clientPlayer() {
  NetworkIdentity* id = NetworkClient::Of(*client_).localPlayer();
  return id == nullptr ? nullptr : id->gameObject().GetComponent<Player>();
}

// Health is filled before the spawn, so the creature is alive from the moment it is announced. The
// result is the server's object; the client's copy appears some ticks later.
Creature& PlayerWorld::SpawnCreature(bool monster, Vector2 at, std::string name) {
  Game::Scope scope(*server_);
  GameObject* o = server_->scene().Instantiate(monster ? "Monster" : "Npc", Vector3(at.x, at.y, 0.0f));
  o->setName(std::move(name));
  auto* c = o->GetComponent<Creature>();
  c->setHealth(c->healthMax());
  EXPECT_TRUE(NetworkServer::Of(*server_).Spawn(*o));
  return *c;
}

// With no fingers the touch list stays empty and only the pointer taps. The press is held for one
// whole tick; the release comes after it and is first seen by the client in its next frame.
void PlayerWorld::Tap(Vector2 worldPoint, int fingers) {
  Input& input = Input::of(*client_);
  input.SetPointerPosition(worldPoint);
  std::vector<Touch> touches;
  for (int i = 0; i < fingers; ++i) {
    Touch t;
    t.fingerId = i;
    touches.push_back(t);
  }
  input.SetTouches(touches);
  input.PressPointer(0);
  Tick();
  input.ReleasePointer(0);
  input.SetTouches({});
}

}  // namespace tessera::testing
