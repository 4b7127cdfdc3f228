/*
 * Runs the sign-in exchange on both ends of a connection. The client sends a LoginMsg and is
 * authenticated when LoginSuccessMsg comes back. The server passes each acceptable request to
 * loginCheck and lets Carry turn the verdict into messages and connection state. A check that
 * answers Pending leaves the connection id in pending_ until Complete brings the final verdict or
 * the connection drops.
 */
#include "net/NetworkAuthenticatorMMO.hpp"

#include "engine/Game.hpp"
#include "net/ClearTokenMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/LoginMsg.hpp"
#include "net/LoginSuccessMsg.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "platform/Crypto.hpp"
#include "platform/IdentityTokenVerifier.hpp"
#include "platform/PlatformServices.hpp"

namespace tessera {

std::string NetworkAuthenticatorMMO::PasswordProof() const {
  return Crypto::PasswordProof(loginPassword, passwordSalt, loginAccount);
}

void NetworkAuthenticatorMMO::OnStartClient(NetworkClient& client) {
  // The handler keeps references to this object and to the client, so both must outlive it. The
  // message comes before the client is authenticated, since handling it is what authenticates the
  // client.
  client.RegisterHandler<LoginSuccessMsg>(
      [this, &client](NetworkConnection&, const LoginSuccessMsg& m) { OnLoginSuccess(client, m); }, false);
}

void NetworkAuthenticatorMMO::OnClientAuthenticate(NetworkClient& client) {
  LoginMsg message{loginTokenId, loginAccount, PasswordProof(), version};
  client.Send(message);
  // The provider's token has been handed over: the next provider sign-in starts afresh.
  if (manager_ != nullptr && manager_->isAndroid) {
    // Find may return null, in which case there is no provider session to end here.
    if (PlatformServices* services = PlatformServices::Find(client.game())) services->identity().ProviderSignOut();
  }
  if (manager_ != nullptr) manager_->state = NetworkState::Handshake;
}

void NetworkAuthenticatorMMO::OnLoginSuccess(NetworkClient& client, const LoginSuccessMsg& message) {
  if (client.isAuthenticated()) return;  // admitted already: a second answer changes nothing
  // An empty token leaves both loginTokenId and the stored token as they were.
  if (!message.token.empty()) {
    loginTokenId = message.token;
    if (manager_ != nullptr) manager_->StoreSignInToken(message.token);
  }
  // The client is marked as authenticated before the manager hears of it, so the manager's
  // callback already sees the new state.
  client.AcceptAuthentication();
  if (manager_ != nullptr && client.connection() != nullptr) manager_->OnClientAuthenticated(*client.connection());
}

void NetworkAuthenticatorMMO::OnStartServer(NetworkServer& server) {
  server.RegisterHandler<LoginMsg>(
      [this, &server](NetworkConnection& c, const LoginMsg& m) { OnServerLogin(server, c, m); }, false);
}

void NetworkAuthenticatorMMO::OnServerAuthenticate(NetworkServer&, NetworkConnection&) {
  // Admission waits for the client's LoginMsg.
}

void NetworkAuthenticatorMMO::OnServerLogin(NetworkServer& server, NetworkConnection& connection,
                                            const LoginMsg& message) {
  // Requests from an admitted or closing connection are dropped without an answer.
  if (connection.isAuthenticated() || connection.isClosing()) return;
  if (isPending(connection.connectionId())) {
    server.game().log().warnf("Connection {}: a second sign-in while the first is checked is ignored",
                              connection.connectionId());
    return;
  }
  if (!loginCheck) {
    server.game().log().error("Sign-in refused: the server has no account check");
    // Refuse disconnects by default, so the client gets the text and the connection is then
    // rejected.
    Carry(server, connection, LoginVerdict::Refuse("Sign-in is not available on this server"));
    return;
  }
  Carry(server, connection, loginCheck(connection, message));
}

void NetworkAuthenticatorMMO::Carry(NetworkServer& server, NetworkConnection& connection,
                                    const LoginVerdict& verdict) {
  switch (verdict.kind) {
    case LoginVerdict::Kind::Admit:
      // The account is recorded first, so accountOf already answers for this connection when
      // onAdmitted runs.
      accounts_[connection.connectionId()] = verdict.account;
      connection.Send(LoginSuccessMsg{verdict.token});
      server.game().log().infof("Connection {} signed in as {}", connection.connectionId(), verdict.account);
      server.AcceptAuthentication(connection);
      if (onAdmitted) onAdmitted(connection, verdict.account);
      return;
    case LoginVerdict::Kind::ForgetToken:
      // The message is sent ahead of the rejection, while the connection is still open to carry
      // it.
      connection.Send(ClearTokenMsg{});
      server.RejectAuthentication(connection);
      return;
    case LoginVerdict::Kind::Refuse:
      connection.Send(ErrorMsg{verdict.errorText, verdict.causesDisconnect});
      // Refuse(text) closes the connection and tells the client so; Refuse(text, false) leaves it
      // open for another try; Later(text) sends causesDisconnect as false but still closes through
      // closes.
      if (verdict.causesDisconnect || verdict.closes) server.RejectAuthentication(connection);
      return;
    case LoginVerdict::Kind::Pending:
      pending_.insert(connection.connectionId());
      return;
  }
}

void NetworkAuthenticatorMMO::Complete(NetworkServer& server, int connectionId, const LoginVerdict& verdict) {
  // Erasing the mark comes first, so a pending sign-in is completed at most once, and a verdict
  // for an id that is not waiting is ignored.
  if (pending_.erase(connectionId) == 0 || verdict.kind == LoginVerdict::Kind::Pending) return;
  // The connection is looked up again by id because it may have gone while the check ran.
  NetworkConnection* connection = server.connection(connectionId);
  if (connection == nullptr || connection->isClosing() || connection->isAuthenticated()) return;
  Carry(server, *connection, verdict);
}

// Without this the table would keep one account for every connection the server ever had.
void NetworkAuthenticatorMMO::OnServerDisconnect(NetworkServer&, NetworkConnection& connection) {
  forget(connection.connectionId());
  // A verdict that arrives after this finds no mark in Complete and is dropped.
  pending_.erase(connection.connectionId());
}

std::string NetworkAuthenticatorMMO::accountOf(int connectionId) const {
  auto it = accounts_.find(connectionId);
  return it == accounts_.end() ? std::string() : it->second;
}

bool NetworkAuthenticatorMMO::IsPlainName(std::string_view name, std::int32_t maxLength) {
  // The test for maxLength <= 0 must come before the cast: -1 turned into a size_t would be a huge
  // limit and let a name of any length pass.
  if (name.empty() || maxLength <= 0 || name.size() > static_cast<std::size_t>(maxLength)) return false;
  for (char c : name) {
    // The ranges are spelled out, so the result does not depend on the locale. With a limit of 16,
    // "Ana_7" passes, while "a-b" fails at the hyphen.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool NetworkAuthenticatorMMO::IsAllowedAccountName(std::string_view name) const {
  return IsPlainName(name, accountMaxLength);
}

// E-mail accounts follow the token verifier's own rule, as the @ sign would fail IsPlainName.
bool NetworkAuthenticatorMMO::IsAllowedIdentityAccount(std::string_view email) {
  return IdentityTokenVerifier::IsValidAccountEmail(email);
}

}  // namespace tessera
