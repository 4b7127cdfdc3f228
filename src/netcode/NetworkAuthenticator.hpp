#pragma once

namespace tessera {

class NetworkClient;
class NetworkConnection;
class NetworkServer;

// The sign-in step between a transport connection and admission. The default admits every
// connection at once; a game authenticator registers its messages (accepted before
// authentication) when each side starts and calls Accept or Reject when it has decided.
class NetworkAuthenticator {
 public:
  virtual ~NetworkAuthenticator() = default;
  virtual void OnStartServer(NetworkServer& server) { (void)server; }
  virtual void OnServerAuthenticate(NetworkServer& server, NetworkConnection& connection);
  virtual void OnStartClient(NetworkClient& client) { (void)client; }
  virtual void OnClientAuthenticate(NetworkClient& client);
};

}  // namespace tessera
