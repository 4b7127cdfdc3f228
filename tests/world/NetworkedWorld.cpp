/*
 * Joins a server game and a client game in one process, so a test can act on one side and look at
 * the other. The constructor gives both the same templates, opens the server, connects the client
 * and runs frames until the client has its local player. Tests then spawn on the server, advance
 * both sides with Tick or TickUntil, and find the client's counterpart by net id. Spawning and
 * frames run under a Game::Scope of the game concerned.
 */
#include "NetworkedWorld.hpp"

#include <gtest/gtest.h>

#include "engine/ObjectTemplate.hpp"
#include "engine/Scene.hpp"
#include "netcode/Guid.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/MovementManager.hpp"

namespace tessera::testing {

namespace {
const ObjectTemplate kPuff{"Puff", "", [](GameObject&) {}};

void RegisterTemplates(Game& game) {
  struct Kind {
    const char* name;
    const char* asset;
    TestEntity::Kind kind;
  };
  for (Kind k : {Kind{"Hero", "6a1c0e52-0d3b-4f0e-9a77-1f2b3c4d5e60", TestEntity::Kind::Player},
                 Kind{"Walker", "6a1c0e52-0d3b-4f0e-9a77-1f2b3c4d5e61", TestEntity::Kind::Monster},
                 Kind{"Shopkeeper", "6a1c0e52-0d3b-4f0e-9a77-1f2b3c4d5e62", TestEntity::Kind::Npc}}) {
    std::string asset = k.asset;
    TestEntity::Kind kind = k.kind;
    // The callback runs after this loop has ended, so it holds its own copies of the asset id and
    // kind instead of a reference to k. Both games register the same ids, so an id names the same
    // kind of object on either side.
    game.scene().templates().Register({k.name, asset, [asset, kind](GameObject& o) {
                                         o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(asset));
                                         auto& e = o.AddComponent<TestEntity>();
                                         e.kind = kind;
                                         e.spawnPrefab = &kPuff;
                                         auto& move = o.AddComponent<MovementManager>();
                                         e.movementManager = Ref<MovementManager>(move);
                                       }});
  }
}
}  // namespace

NetworkedWorld::NetworkedWorld()
    : server_(std::make_unique<Game>(GameOptions{.name = "server"})),
      client_(std::make_unique<Game>(GameOptions{.name = "client"})) {
  RegisterTemplates(*server_);
  RegisterTemplates(*client_);
  {
    Game::Scope scope(*server_);
    NetworkServer& s = NetworkServer::Of(*server_);
    s.onAddPlayer = [this](NetworkConnection& c) {
      GameObject* hero = server_->scene().Instantiate("Hero", Vector3{0.5f, 0.5f, 0.0f});
      NetworkServer::Of(*server_).AddPlayerForConnection(c, *hero);
    };
    // Listening comes before the client connects, because the client takes the port number from
    // port().
    EXPECT_TRUE(s.Listen(std::make_unique<MemoryServerTransport>(), "127.0.0.1", 0));
  }
  Game::Scope scope(*client_);
  EXPECT_TRUE(NetworkClient::Of(*client_).Connect(std::make_unique<MemoryClientTransport>(), "127.0.0.1",
                                                  NetworkServer::Of(*server_).port()));
  EXPECT_TRUE(TickUntil([this] { return NetworkClient::Of(*client_).localPlayer() != nullptr; }));
}

// The client leaves while the server is still running, and both are stopped before the members are
// destroyed.
NetworkedWorld::~NetworkedWorld() {
  {
    Game::Scope scope(*client_);
    NetworkClient::Of(*client_).Disconnect();
  }
  Game::Scope scope(*server_);
  NetworkServer::Of(*server_).Shutdown();
}

TestEntity& NetworkedWorld::SpawnOnServer(const std::string& templateName, Vector2 at) {
  Game::Scope scope(*server_);
  GameObject* o = server_->scene().Instantiate(templateName, Vector3{at.x, at.y, 0.0f});
  EXPECT_NE(o, nullptr);
  EXPECT_TRUE(NetworkServer::Of(*server_).Spawn(*o));
  return *o->GetComponent<TestEntity>();
}

TestEntity* NetworkedWorld::OnClient(const Entity& serverEntity) {
  NetworkIdentity* id = NetworkClient::Of(*client_).spawned().Find(serverEntity.netId());
  return id == nullptr ? nullptr : id->gameObject().GetComponent<TestEntity>();
}

// With no connection the inner search never runs and the result is nullptr. Otherwise the first
// spawned entity that is a player is returned.
TestEntity* NetworkedWorld::ServerHero() {
  for (const auto& [id, connection] : NetworkServer::Of(*server_).connections()) {
    (void)connection;
    for (const auto& [netId, identity] : NetworkServer::Of(*server_).spawned().all()) {
      auto* e = identity->gameObject().GetComponent<TestEntity>();
      if (e != nullptr && e->isPlayer()) return e;
    }
  }
  return nullptr;
}

void NetworkedWorld::Tick(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    {
      Game::Scope scope(*server_);
      server_->Frame(dt);
    }
    Game::Scope scope(*client_);
    client_->Frame(dt);
  }
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last, so that frame's result counts. The defaults allow 200 frames of 0.05, ten
// simulated seconds.
bool NetworkedWorld::TickUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Tick();
  }
  return done();
}

}  // namespace tessera::testing
