/*
 * Runs a server game and a client game in one process and steps them in turn, so a test decides
 * how far a sign-in gets. The constructor brings up the server, then the client, and gives both
 * the same identity key and password salt. After that, progress comes from Tick: logins land in
 * loginsSeen and go to the reference check, and a request for a player is answered with a spawned
 * player or, with the lobby option, a lobby message. The constructor, destructor and Tick enter a
 * Game::Scope for the game they work on.
 */
#include "net/SignInWorld.hpp"

#include "net/CharacterCreateFinishMsg.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/ErrorMsg.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/GameObject.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/SharedSecrets.hpp"

namespace tessera::test {

namespace {

// Declared before any test runs, as hooks must be.
const bool kHooksDeclared = [] {
  using M = NetworkManagerMMO;
  // The hook table takes pointers to NetworkManagerMMO members while these live on the derived
  // class, hence the casts. Calling one is valid only on an object that really is a
  // TestNetworkManager.
  M::Hooks()
      .add("Start_Record", static_cast<void (M::*)()>(&TestNetworkManager::Start_Record))
      .add("OnStartClient_Record", static_cast<void (M::*)()>(&TestNetworkManager::OnStartClient_Record))
      .add("OnClientConnect_Record",
           static_cast<void (M::*)(NetworkConnection*)>(&TestNetworkManager::OnClientConnect_Record))
      .add("OnClientDisconnect_Record",
           static_cast<void (M::*)(NetworkConnection*)>(&TestNetworkManager::OnClientDisconnect_Record));
  return true;
}();

constexpr const char* kPlayerAsset = "5a1e0c3d-7b2f-4e61-9d8a-0c4b3f2e1d7a";

void RegisterPlayerTemplate(Game& game) {
  game.scene().templates().Register({"SignInTestPlayer", kPlayerAsset, [](GameObject& o) {
                                       o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kPlayerAsset));
                                     }});
}

}  // namespace

SignInWorld::SignInWorld(Options options) {
  (void)kHooksDeclared;
  identityKey = SharedSecrets::Generate().identityKey;
  PlatformSettings settings;
  settings.platform = options.platform;
  settings.serverListUrl = options.listUrl;
  settings.secrets.identityKey = identityKey;

  server = std::make_unique<Game>(GameOptions{"server"});
  RegisterPlayerTemplate(*server);
  {
    Game::Scope scope(*server);
    check = std::make_unique<ReferenceLoginCheck>(
        ReferenceLoginCheck::Options{.identityKeyHex = identityKey, .passwordSalt = settings.passwordSalt});
    auto auth = std::make_unique<NetworkAuthenticatorMMO>();
    // Kept as a plain pointer because ownership moves into the server below.
    serverAuth = auth.get();
    serverAuth->loginCheck = [this](NetworkConnection&, const LoginMsg& m) {
      // Noted before the check runs, so refused logins count in loginsSeen too.
      loginsSeen.push_back(m);
      return check->Check(m);
    };
    NetworkServer& s = NetworkServer::Of(*server);
    s.SetAuthenticator(std::move(auth));
    // The lobby flag is copied into the handler because options is gone once the constructor
    // returns, before a client asks for its player.
    s.onAddPlayer = [this, lobby = options.lobby](NetworkConnection& c) {
      if (lobby) {
        c.Send(CharacterLobbyMsg{});
        return;
      }
      GameObject* player = this->server->scene().Instantiate("SignInTestPlayer");
      NetworkServer::Of(*this->server).AddPlayerForConnection(c, *player);
    };
    // The lobby's stand-in: every name is taken but "Newcomer", which is made at once.
    s.RegisterHandler<CharacterCreateMsg>([this](NetworkConnection& c, const CharacterCreateMsg& m) {
      namesAsked.push_back(m.name);
      if (m.name != "Newcomer") {
        // The false flag leaves causesDisconnect off: a taken name is no reason to drop the
        // player.
        c.Send(ErrorMsg{"This name is already taken", false});
        return;
      }
      c.Send(CharacterCreateFinishMsg{});
      GameObject* player = this->server->scene().Instantiate("SignInTestPlayer");
      NetworkServer::Of(*this->server).AddPlayerForConnection(c, *player);
    });
    std::unique_ptr<ServerTransport> transport;
    if (options.tcp) {
      transport = std::make_unique<TcpServerTransport>();
    } else {
      transport = std::make_unique<MemoryServerTransport>();
    }
    // With TCP, port 0 lets the system pick a free port, so the real number is known only after
    // Listen and is read back next.
    EXPECT_TRUE(s.Listen(std::move(transport), "127.0.0.1", 0));
    port = s.port();
  }

  client = std::make_unique<Game>(GameOptions{"client"});
  // The test device's own guest account is the one the reference check admits.
  client->preferences().SetString(UILogin::kGuestAccountKey, "accounttest");
  RegisterPlayerTemplate(*client);
  Game::Scope scope(*client);
  PlatformServices& services = PlatformServices::Install(*client, settings);
  identity = dynamic_cast<LocalIdentityProvider*>(&services.identity());
  GameObject& m = client->scene().CreateObject("NetworkManager", nullptr, [this, &options](GameObject& o) {
    auto& nm = o.AddComponent<TestNetworkManager>();
    if (options.tcp) {
      nm.makeTransport = [] { return std::make_unique<TcpClientTransport>(); };
    } else {
      nm.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
    }
    nm.credentials = store;
  });
  manager = m.GetComponent<TestNetworkManager>();
  if (options.createLogin) login = &UILogin::Create(client->scene(), *manager);
}

// Stops both ends while the members still exist. The server's handlers reach check, loginsSeen and
// namesAsked, which are declared after server and so are destroyed before it.
SignInWorld::~SignInWorld() {
  {
    Game::Scope scope(*client);
    NetworkClient::Of(*client).Disconnect();
  }
  Game::Scope scope(*server);
  NetworkServer::Of(*server).Shutdown();
}

// Port and restriction are written as strings, for example "port":"7777". The arguments go in
// unescaped, so they must hold no quotes or backslashes.
std::string SignInWorld::ListBody(const std::string& name, const std::string& restriction) const {
  return R"({"server":[{"name":")" + name + R"(","ip":"127.0.0.1","port":")" + std::to_string(port) +
         R"(","restriction":")" + restriction + R"("}]})";
}

// The server's frame comes first, so it can react to what the client did in its own frame only in
// the next round. A frame is 0.05 s of game time, so Tick(20) is one simulated second.
void SignInWorld::Tick(int frames) {
  for (int i = 0; i < frames; ++i) {
    {
      Game::Scope scope(*server);
      server->Frame(0.05);
    }
    Game::Scope scope(*client);
    client->Frame(0.05);
  }
}

// Tests the condition before each round and once after the last, so one that already holds costs
// no frame. The sleep is real time: the default 600 rounds take at least 1.2 s on the clock and 30
// s in the games.
bool SignInWorld::TickUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

std::string SignInWorld::Logs() const {
  std::string out;
  for (const auto& line : server->log().captured()) out += "server: " + line.text + "\n";
  for (const auto& line : client->log().captured()) out += "client: " + line.text + "\n";
  return out;
}

void SignInWorld::Connect(const std::string& account) {
  Game::Scope scope(*client);
  manager->networkAddress = "127.0.0.1";
  manager->port = port;
  manager->authenticator().loginAccount = account;
  EXPECT_TRUE(manager->StartClient());
}

// Both halves matter: with the lobby option no player is spawned until "Newcomer" is asked for, so
// localPlayer stays null until then.
bool SignInWorld::InWorld() const {
  return manager->state == NetworkState::World && NetworkClient::Of(*client).localPlayer() != nullptr;
}

}  // namespace tessera::test
