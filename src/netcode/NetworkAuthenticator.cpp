/*
 * Default sign-in hooks that wait for no message: each side passes its own check by calling its
 * AcceptAuthentication straight away.
 */
#include "netcode/NetworkAuthenticator.hpp"

#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {

void NetworkAuthenticator::OnServerAuthenticate(NetworkServer& server, NetworkConnection& connection) {
  server.AcceptAuthentication(connection);
}

void NetworkAuthenticator::OnClientAuthenticate(NetworkClient& client) { client.AcceptAuthentication(); }

}  // namespace tessera
