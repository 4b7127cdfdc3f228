/*
 * Runs one game client inside a test, with no screens, and lets the test drive it frame by frame.
 * The constructor fills a private Game with templates; connect() then installs an authenticator
 * and handlers before it opens a TCP or ENet transport. Messages that arrive while tick() runs
 * frames land in public counters and strings, which a test polls through Eventually(). Those
 * records add up over the object's life, since connect() does not reset them.
 */
#include "HeadlessClient.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "net/AppVersion.hpp"
#include "net/CharacterCreateFinishMsg.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/ClearTokenMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/GameSerializers.hpp"
#include "net/LoginSuccessMsg.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "netcode/EnetClientTransport.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "player/Player.hpp"
#include "server/ServerTemplates.hpp"
#include "world/Monster.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera::test {

// The game's name reads options_, not the moved-from parameter; this relies on options_ being
// declared before game_ in the header.
HeadlessClient::HeadlessClient(Options options)
    : options_(std::move(options)), game_(std::make_unique<Game>(GameOptions{.name = "client-" + options_.account})) {
  GameSerializers::Register();
  Game::Scope scope(*game_);
  game_->scene().templates().Register(
      {ServerTemplates::kPlayer, ServerTemplates::kPlayerAsset, ServerTemplates::BuildPlayer<Player>});
  WorldTemplates::Register(game_->scene());
}

// Disconnecting in the destructor body means the callbacks that capture `this` can still write to
// live members, because game_ and the record fields are destroyed afterwards.
HeadlessClient::~HeadlessClient() { disconnect(); }

NetworkClient& HeadlessClient::client() { return NetworkClient::Of(*game_); }

bool HeadlessClient::connect(std::uint16_t port) {
  Game::Scope scope(*game_);
  NetworkClient& c = client();
  if (c.active()) return false;  // still connecting: its authenticator must stay
  auto auth = std::make_unique<NetworkAuthenticatorMMO>();
  auth->loginAccount = options_.account;
  auth->loginTokenId = options_.token;
  auth->passwordSalt = options_.salt;
  auth->version = options_.version.empty() ? std::string(AppVersion::kVersion) : options_.version;
  // Ownership moves to the client on the next line, so the raw pointer is kept for onAuthenticated
  // to read the token from. It stays usable only while the client holds this authenticator.
  NetworkAuthenticatorMMO* raw = auth.get();
  c.SetAuthenticator(std::move(auth));
  c.RegisterHandler<ErrorMsg>([this](NetworkConnection&, const ErrorMsg& m) { errors.push_back(m.text); }, false);
  c.RegisterHandler<ClearTokenMsg>([this](NetworkConnection&, const ClearTokenMsg&) { ++clearTokens; }, false);
  c.RegisterHandler<CharacterLobbyMsg>([this](NetworkConnection&, const CharacterLobbyMsg&) {
    ++lobbies;
    if (options_.answerLobby) createCharacter(options_.character.empty() ? options_.account : options_.character);
  });
  c.RegisterHandler<CharacterCreateFinishMsg>(
      [this](NetworkConnection&, const CharacterCreateFinishMsg&) { ++creationsFinished; });
  // The issued token is copied to the public field but not back into options_, so a second
  // connect() presents the token from the options again.
  c.onAuthenticated = [this, raw] { token = raw->loginTokenId; };
  c.onDisconnected = [this] { disconnected = true; };
  std::unique_ptr<ClientTransport> transport;
  if (options_.enet) {
    transport = std::make_unique<EnetClientTransport>();
  } else {
    transport = std::make_unique<TcpClientTransport>();
  }
  return c.Connect(std::move(transport), "127.0.0.1", port);
}

bool HeadlessClient::createCharacter(const std::string& name) {
  Game::Scope scope(*game_);
  return client().Send(CharacterCreateMsg{name});
}

void HeadlessClient::disconnect() {
  Game::Scope scope(*game_);
  if (client().active()) client().Disconnect();
}

void HeadlessClient::tick(double seconds) {
  Game::Scope scope(*game_);
  game_->Frame(seconds);
}

Player* HeadlessClient::player() {
  NetworkIdentity* id = client().localPlayer();
  return id != nullptr ? id->gameObject().GetComponent<Player>() : nullptr;
}

std::vector<Entity*> HeadlessClient::monstersByDistance() {
  std::vector<Entity*> out;
  Player* self = player();
  if (self == nullptr) return out;
  for (auto& [netId, identity] : client().spawned().all()) {
    // Monsters at zero health are skipped even while they are still spawned.
    if (auto* m = identity->gameObject().GetComponent<Monster>(); m != nullptr && m->health() > 0) out.push_back(m);
  }
  Vector2 at = self->position2D();
  std::sort(out.begin(), out.end(), [at](Entity* a, Entity* b) {
    return Vector2::Distance(a->position2D(), at) < Vector2::Distance(b->position2D(), at);
  });
  return out;
}

// The condition is tested before each frame and once more after the deadline, so a result produced
// by the last frame still counts. With `seconds` at 0 no frame runs and `done` is asked once.
bool Eventually(const std::function<bool()>& done, const std::function<void()>& frame, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    frame();
    // The 5 ms pause caps a 20 s wait at about 4000 frames; at tick()'s default step of 0.05 that
    // is up to 200 s of game time.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace tessera::test
