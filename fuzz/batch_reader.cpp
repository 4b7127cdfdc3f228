// Feeds arbitrary bytes to a connected client as one batch from the server: every library
// message handler, spawning through the template registry, state and calls.
#include <cstddef>
#include <cstdint>

#include "FuzzComponents.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"

using namespace tessera;

namespace {

// A server and a client game in one process, joined through in-memory transports. The server must
// listen first, because the client connects to the port it reports.
struct Setup {
  Game server{GameOptions{"fuzz-server"}};
  Game client{GameOptions{"fuzz-client"}};
  Setup() {
    server.log().setEcho(false);
    client.log().setEcho(false);
    fuzzing::RegisterFuzzTemplate(client);
    {
      // Ends with its block, so the server is no longer the current game when the client's scope
      // opens.
      Game::Scope scope(server);
      NetworkServer::Of(server).Listen(std::make_unique<MemoryServerTransport>(), "", 0);
    }
    Game::Scope scope(client);
    NetworkClient& c = NetworkClient::Of(client);
    c.autoReady = false;
    c.Connect(std::make_unique<MemoryClientTransport>(), "", NetworkServer::Of(server).port());
    client.Frame(0.01);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for the whole run; later inputs reuse the same connection.
  static Setup* setup = new Setup();
  Game::Scope scope(setup->client);
  NetworkClient& client = NetworkClient::Of(setup->client);
  NetworkConnection* connection = client.connection();
  if (connection == nullptr) return 0;
  // Set again for each input, since the connection is shared and an earlier batch may have changed
  // it.
  connection->setAuthenticated(true);
  std::string error;
  client.handlers().HandleBatch(*connection, std::span(data, size), &client.spawned(), error);
  // Leave nothing for the next input.
  std::vector<GameObject*> objects;
  // Collected first, so that destroying objects cannot disturb the map while it is being walked.
  for (auto& [netId, identity] : client.spawned().all()) objects.push_back(&identity->gameObject());
  for (GameObject* o : objects) setup->client.scene().Destroy(*o);
  setup->client.scene().FlushDestroyed();
  setup->client.log().clearCapture();
  return 0;
}
