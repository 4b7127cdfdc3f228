#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "data/TempContent.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RecordingAudioBackend.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/Entity.hpp"

namespace tessera {
class ItemDrop;
}

namespace tessera::testing {

// Item and skill catalogues for the creature tests: "Gold" and "Ring" have icons, "Plain" has
// none; "Fireball" turns its effect toward the target, "Slash" does not.
class CreatureContent {
 public:
  CreatureContent();
  ~CreatureContent();
  CreatureContent(const CreatureContent&) = delete;
  CreatureContent& operator=(const CreatureContent&) = delete;

 private:
  TempContent items_{"items"};
  TempContent skills_{"skills"};
};

// The wire forms of the records entities replicate, for the in-process network tests.
void RegisterEntityRecords();

// One side (server or client) with the world templates registered, current for its life.
class CreatureWorld {
 public:
  explicit CreatureWorld(bool server = true);

  Game& game() { return *game_; }
  Scene& scene() { return game_->scene(); }
  RecordingAudioBackend& audio() { return *audio_; }

  // A bare object with component T at `at`.
  template <class T>
  T& Make(Vector2 at = {}, std::string name = "object") {
    GameObject& o = scene().CreateObject(std::move(name));
    o.transform().setPosition(at);
    return o.AddComponent<T>();
  }
  // An object from one of the world templates at `at`, with its component T.
  template <class T>
  T& FromTemplate(const char* templateName, Vector2 at = {}) {
    return *scene().Instantiate(templateName, at)->template GetComponent<T>();
  }
  // Runs `frames` frames of `dt` seconds.
  void Frames(int frames, double dt = 0.05);

  // Server: spawns the object (listening on the in-memory transport first), so that the
  // replicated references to it resolve.
  void Spawn(Component& component);
  // A spawned object with a network identity and component T.
  template <class T>
  T& MakeSpawned(Vector2 at = {}, std::string name = "object") {
    GameObject& o = scene().CreateObject(std::move(name));
    o.transform().setPosition(at);
    o.AddComponent<NetworkIdentity>();
    T& t = o.AddComponent<T>();
    Spawn(t);
    return t;
  }
  ~CreatureWorld();

 private:
  std::unique_ptr<Game> game_;
  Game::Scope scope_;
  RecordingAudioBackend* audio_ = nullptr;
};

// A stand-in for the player class: an entity that carries the open-chest command.
class OpenerPlayer : public Entity {
 public:
  bool isPlayer() const override { return true; }
  void CmdChestOpen(NetworkIdentity* identity);
  static void RegisterCalls();

 protected:
  void UpdateClient() override {}
  std::string UpdateServer() override { return state(); }
};

// A server and clients over the in-memory transport, each with the world templates and a
// player template built on OpenerPlayer.
class CreatureNetwork {
 public:
  CreatureNetwork();
  ~CreatureNetwork();
  CreatureNetwork(const CreatureNetwork&) = delete;
  CreatureNetwork& operator=(const CreatureNetwork&) = delete;

  // Listens and connects `clientCount` clients; true once every client has its player.
  bool Start(int clientCount);
  void Tick();
  bool Until(const std::function<bool()>& done, int maxFrames = 200);
  OpenerPlayer* Player(std::size_t client);
  // The ground items client `client` lists.
  std::vector<ItemDrop*> Drops(std::size_t client);
  // Runs `fn` with the server current.
  void OnServer(const std::function<void()>& fn);

  std::unique_ptr<Game> server;
  std::vector<std::unique_ptr<Game>> clients;

 private:
  static void Prepare(Game& game);
};

}  // namespace tessera::testing
