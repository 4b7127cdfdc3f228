/*
 * Builds the surroundings creature tests run in, from item and skill catalogues in temporary
 * folders to a server with several clients in one process. CreatureWorld holds a single game that
 * stays current for its lifetime and starts listening when something is first spawned.
 * CreatureNetwork keeps one game per side and makes the right one current around each frame. Both
 * register the record formats and world templates before objects are made, because spawning and
 * replication rely on them.
 */
#include "MonsterFixture.hpp"

#include "data/Buff.hpp"
#include "data/Item.hpp"
#include "data/ItemSlot.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/Skill.hpp"
#include "engine/Audio.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/NetworkType.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "world/Chest.hpp"
#include "world/ItemDrop.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera::testing {

// The files are written before the catalogues are pointed at their folders. The catalogues are
// reached through static calls, so this choice holds for the whole process until the destructor
// undoes it.
CreatureContent::CreatureContent() {
  items_.Write("items.json", R"([
    {"name": "Gold", "kind": "ScriptableItem", "image": "icons/gold"},
    {"name": "Ring", "kind": "ScriptableItem", "image": "icons/ring"},
    {"name": "Plain", "kind": "ScriptableItem"},
    {"name": "Stamina", "kind": "ScriptableItem", "image": "icons/stamina"}
  ])");
  skills_.Write("skills.json", R"([
    {"name": "Fireball", "kind": "TargetDamageSkill", "range": 3, "castSound": "fire.wav",
     "dynamicOrientationTarget": true, "animationOnCaseTarget": "Boom", "animationOnCaseCaster": "Glow"},
    {"name": "Slash", "kind": "TargetDamageSkill", "range": 1, "animationOnCaseTarget": "Boom"},
    {"name": "Quake", "kind": "AOEDamageSkill", "range": 1, "launchIfTargetTooFar": true}
  ])");
  ScriptableItem::catalogue().UseFolder(items_.folder());
  ScriptableSkill::catalogue().UseFolder(skills_.folder());
}

// This body runs before the TempContent members are destroyed, so the catalogues drop the folders
// while they still exist.
CreatureContent::~CreatureContent() {
  ScriptableItem::catalogue().UseFolder({});
  ScriptableSkill::catalogue().UseFolder({});
}

namespace {
// The values carry no field names, so readItem must read them in this same order and with the same
// widths. Changing a field's type here means changing the type named there.
void writeItem(NetworkWriter& w, const Item& i) {
  w.Write(i.hash);
  w.Write(i.linked);
  w.Write(i.level);
  w.Write(i.classAttribution);
  w.Write(i.rarety);
  w.Write(i.sellPrice);
}
Item readItem(NetworkReader& r) {
  Item i;
  i.hash = r.Read<std::int32_t>();
  i.linked = r.Read<std::uint8_t>();
  i.level = r.Read<std::uint32_t>();
  i.classAttribution = r.Read<std::uint8_t>();
  i.rarety = r.Read<std::uint8_t>();
  i.sellPrice = r.Read<std::int64_t>();
  return i;
}
}  // namespace

// The type checks let fixtures call this each time they are built, since a type that is already
// registered is skipped.
void RegisterEntityRecords() {
  if (!IsNetworkTypeRegistered<Item>()) RegisterNetworkType<Item>(writeItem, readItem);
  if (!IsNetworkTypeRegistered<ItemSlot>()) {
    RegisterNetworkType<ItemSlot>(
        [](NetworkWriter& w, const ItemSlot& s) {
          writeItem(w, s.item);
          w.Write(s.amount);
        },
        [](NetworkReader& r) {
          // The item is read in a statement of its own because C++ does not fix the order in which
          // function arguments are evaluated; inside the call, the amount could be read first.
          Item item = readItem(r);
          return ItemSlot(item, r.Read<std::int32_t>());
        });
  }
  if (!IsNetworkTypeRegistered<Skill>()) {
    RegisterNetworkType<Skill>(
        [](NetworkWriter& w, const Skill& s) {
          w.Write(s.hash);
          w.Write(s.cooldownEnd);
        },
        [](NetworkReader& r) {
          Skill s;
          s.hash = r.Read<std::int32_t>();
          s.cooldownEnd = r.Read<double>();
          return s;
        });
  }
  if (!IsNetworkTypeRegistered<Buff>()) {
    RegisterNetworkType<Buff>(
        [](NetworkWriter& w, const Buff& b) {
          w.Write(b.hash);
          w.Write(b.level);
          w.Write(b.buffTimeEnd);
          w.Write(b.giverEntity);
        },
        [](NetworkReader& r) {
          Buff b;
          b.hash = r.Read<std::int32_t>();
          b.level = r.Read<std::int32_t>();
          b.buffTimeEnd = r.Read<double>();
          b.giverEntity = r.Read<std::uint32_t>();
          return b;
        });
  }
}

// `scope_` is built from `game_`, so the game is already current when the body runs. Being
// declared after it, the scope is also destroyed before the game.
CreatureWorld::CreatureWorld(bool server)
    : game_(std::make_unique<Game>(GameOptions{.name = server ? "server" : "client"})), scope_(*game_) {
  RegisterEntityRecords();
  game_->setServerActive(server);
  game_->setClientActive(!server);
  auto backend = std::make_unique<RecordingAudioBackend>();
  // The pointer is kept before ownership moves to the audio service, which lets tests inspect the
  // recording later. It is valid only while that service holds the backend.
  audio_ = backend.get();
  Audio::of(*game_).setBackend(std::move(backend));
  WorldTemplates::Register(game_->scene());
}

CreatureWorld::~CreatureWorld() {
  // The members are still alive here, so the server shuts down with its game current. The null
  // check covers a world without a server service.
  if (NetworkServer* s = game_->findService<NetworkServer>()) s->Shutdown();
}

void CreatureWorld::Spawn(Component& component) {
  NetworkServer& s = NetworkServer::Of(*game_);
  // Listening starts at the first spawn, and later spawns reuse the active server.
  if (!s.active()) s.Listen(std::make_unique<MemoryServerTransport>(), "127.0.0.1", 0);
  s.Spawn(component.gameObject());
}

void CreatureWorld::Frames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) game_->Frame(dt);
}

void OpenerPlayer::CmdChestOpen(NetworkIdentity* identity) { Chest::CmdChestOpen(*this, identity); }

void OpenerPlayer::RegisterCalls() {
  RemoteCallRegistry::RegisterCommand("Player", "CmdChestOpen", &OpenerPlayer::CmdChestOpen);
}

namespace {
constexpr const char* kOpenerAsset = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
}

CreatureNetwork::CreatureNetwork() : server(std::make_unique<Game>(GameOptions{"server"})) {
  RegisterEntityRecords();
  OpenerPlayer::RegisterCalls();
  Prepare(*server);
}

// Clients disconnect before the server shuts down, each with its own game current.
CreatureNetwork::~CreatureNetwork() {
  for (auto& c : clients) {
    Game::Scope scope(*c);
    NetworkClient::Of(*c).Disconnect();
  }
  Game::Scope scope(*server);
  NetworkServer::Of(*server).Shutdown();
}

// Server and clients run this same registration, so "Opener" has one asset id on both sides.
void CreatureNetwork::Prepare(Game& g) {
  WorldTemplates::Register(g.scene());
  g.scene().templates().Register({"Opener", kOpenerAsset, [](GameObject& o) {
                                    o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kOpenerAsset));
                                    o.AddComponent<OpenerPlayer>();
                                  }});
}

bool CreatureNetwork::Start(int clientCount) {
  Game::Scope scope(*server);
  NetworkServer& s = NetworkServer::Of(*server);
  // Set before Listen so that no client can join without a handler. The player gets its health
  // before it is handed to the connection.
  s.onAddPlayer = [this](NetworkConnection& c) {
    GameObject* player = server->scene().Instantiate("Opener", Vector2{2, 4});
    player->GetComponent<OpenerPlayer>()->setHealth(100);
    NetworkServer::Of(*server).AddPlayerForConnection(c, *player);
  };
  if (!s.Listen(std::make_unique<MemoryServerTransport>(), "127.0.0.1", 0)) return false;
  for (int i = 0; i < clientCount; ++i) {
    auto g = std::make_unique<Game>(GameOptions{"client" + std::to_string(i)});
    Prepare(*g);
    // Nested inside the server's scope: the client is current while it connects, and the server is
    // current again when the iteration ends.
    Game::Scope cs(*g);
    if (!NetworkClient::Of(*g).Connect(std::make_unique<MemoryClientTransport>(), "127.0.0.1", s.port())) return false;
    // Moving the unique_ptr leaves the Game at its address, so the scope above still refers to a
    // live object.
    clients.push_back(std::move(g));
  }
  return Until([&] {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (Player(i) == nullptr) return false;
    }
    return true;
  });
}

void CreatureNetwork::Tick() {
  {
    Game::Scope scope(*server);
    server->Frame(0.05);
  }
  for (auto& c : clients) {
    Game::Scope scope(*c);
    c->Frame(0.05);
  }
}

// The condition is tested before the first tick, so one that already holds costs no frame, and
// once more at the end, so success on the last frame counts. It can run twice without a tick
// between, so it should have no side effects. The default 200 frames of 0.05 s allow 10 s of game
// time.
bool CreatureNetwork::Until(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) Tick();
  return done();
}

// Null until the client has its local player, which is what Start waits for. `client` must be
// below clients.size().
OpenerPlayer* CreatureNetwork::Player(std::size_t client) {
  NetworkIdentity* id = NetworkClient::Of(*clients[client]).localPlayer();
  return id == nullptr ? nullptr : id->gameObject().GetComponent<OpenerPlayer>();
}

std::vector<ItemDrop*> CreatureNetwork::Drops(std::size_t client) {
  std::vector<ItemDrop*> out;
  for (const DropHandle& h : WorldRegistry::of(*clients[client]).onlineItemDrop) {
    // The cast yields null for an empty handle or another type, and both are left out.
    if (auto* d = dynamic_cast<ItemDrop*>(h.get())) out.push_back(d);
  }
  return out;
}

void CreatureNetwork::OnServer(const std::function<void()>& fn) {
  Game::Scope scope(*server);
  fn();
}

}  // namespace tessera::testing
