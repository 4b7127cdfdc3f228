#pragma once
// A small stand-in game server for client tests: the real templates, a guest sign-in, a player
// per connection and a monster beside it, and (when asked) just enough rules for the demo's
// road: a destination warps, an attack takes a third of the target's health, a kill leaves
// gold, a pick-up pays it. It runs in the test's process over the in-memory transport or TCP.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "net/GameSerializers.hpp"
#include "net/LoginMsg.hpp"
#include "net/LoginVerdict.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/TcpServerTransport.hpp"
#include "player/Player.hpp"
#include "player/PlayerTemplate.hpp"
#include "world/ItemDrop.hpp"
#include "world/Monster.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera::test {

struct LoopbackRules {
  bool enabled = false;
  std::int32_t goldPerKill = 25;
};

// The server's player: the demo's commands answered in the simplest way.
class LoopbackPlayer : public Player {
 public:
  LoopbackRules* rules = nullptr;

  void HandleCmdSetNewDestination(Vector2 p) override {
    if (rules == nullptr || !rules->enabled || health() <= 0) return;
    if (MovementManager* m = movementManager.get()) m->Warp(p);
  }
  // A targeted monster loses a third of its health every half second.
  std::string UpdateServer() override {
    if (rules == nullptr || !rules->enabled || health() <= 0) return "IDLE";
    Entity* t = target();
    sinceHit_ += game().clock().deltaTime();
    if (t == nullptr || !t->isMonster() || t->health() <= 0 || sinceHit_ < 0.5) return "IDLE";
    sinceHit_ = 0.0;
    t->setHealth(t->health() - (t->healthMax() + 2) / 3);
    if (t->health() <= 0) DropGold(t->position2D());
    return "IDLE";
  }
  void HandleCmdItemPickup(NetworkIdentity* item) override {
    if (rules == nullptr || !rules->enabled || item == nullptr) return;
    auto* drop = item->gameObject().GetComponent<ItemDrop>();
    if (drop == nullptr) return;
    setGold(gold() + drop->amount());
    NetworkServer::Of(game()).Destroy(item->gameObject());
  }

 private:
  double sinceHit_ = 0.0;
  void DropGold(Vector2 at) {
    GameObject* o = scene().Instantiate(WorldTemplates::kItem, Vector3(at.x, at.y, 0.0f));
    o->setName("Gold");
    o->GetComponent<ItemDrop>()->setAmount(rules->goldPerKill);
    NetworkServer::Of(game()).Spawn(*o);
  }
};

// Where the stand-in server puts each new player and its monster.
struct LoopbackPlaces {
  Vector2 player{5.5f, 5.5f};
  Vector2 monster{9.5f, 5.5f};
};

class LoopbackWorld {
 public:
  enum class Wire { Memory, Tcp };
  explicit LoopbackWorld(Wire wire = Wire::Memory, bool withRules = false, LoopbackPlaces places = LoopbackPlaces())
      : places_(places), wire_(wire) {
    rules.enabled = withRules;
    GameSerializers::Register();
    Game::Scope scope(server);
    Scene& scene = server.scene();
    WorldTemplates::Register(scene);
    PlayerTemplate::Register(scene, [this](GameObject& o) -> Player& {
      auto& p = o.AddComponent<LoopbackPlayer>();
      p.rules = &rules;
      return p;
    });
    NetworkServer& s = NetworkServer::Of(server);
    auto auth = std::make_unique<NetworkAuthenticatorMMO>();
    auth->loginCheck = [this](NetworkConnection&, const LoginMsg& m) {
      return loginCheck ? loginCheck(m) : LoginVerdict::Admit(m.account, "");
    };
    s.SetAuthenticator(std::move(auth));
    s.onAddPlayer = [this](NetworkConnection& c) { AddPlayer(c); };
    std::unique_ptr<ServerTransport> transport;
    if (wire == Wire::Tcp) {
      transport = std::make_unique<TcpServerTransport>();
    } else {
      transport = std::make_unique<MemoryServerTransport>();
    }
    EXPECT_TRUE(s.Listen(std::move(transport), "127.0.0.1", 0));
    port = s.port();
    SpawnMonster(places_.monster);
  }
  ~LoopbackWorld() {
    Game::Scope scope(server);
    NetworkServer::Of(server).Shutdown();
  }

  void Tick(double seconds = 0.05) {
    Game::Scope scope(server);
    server.Frame(seconds);
  }

  Monster& SpawnMonster(Vector2 at, const std::string& name = "Slime") {
    Game::Scope scope(server);
    GameObject* o = server.scene().Instantiate(WorldTemplates::kMonster, Vector3(at.x, at.y, 0.0f));
    o->setName(name);
    auto* m = o->GetComponent<Monster>();
    m->setLevel(1);
    m->setHealthMax(90);
    m->setHealth(m->healthMax());
    NetworkServer::Of(server).Spawn(*o);
    return *m;
  }

  Game server{GameOptions{.name = "server"}};
  LoopbackRules rules;
  std::function<LoginVerdict(const LoginMsg&)> loginCheck;  // empty admits everyone
  std::uint16_t port = 0;

 private:
  void AddPlayer(NetworkConnection& c) {
    GameObject* o = server.scene().Instantiate(PlayerTemplate::kName, Vector3(places_.player.x, places_.player.y, 0.0f));
    o->setName("Hero");
    auto* p = o->GetComponent<Player>();
    p->setLevel(1);
    p->setHealth(p->healthMax());
    p->setMana(p->manaMax());
    NetworkServer::Of(server).AddPlayerForConnection(c, *o);
  }

  LoopbackPlaces places_;
  Wire wire_;
};

}  // namespace tessera::test
