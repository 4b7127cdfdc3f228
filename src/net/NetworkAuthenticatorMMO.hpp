#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "net/AppVersion.hpp"
#include "net/LoginVerdict.hpp"
#include "netcode/NetworkAuthenticator.hpp"

namespace tessera {

class NetworkManagerMMO;
struct LoginMsg;
struct LoginSuccessMsg;

// The sign-in step between the transport connection and admission.
//
// Client side: sends LoginMsg with the presented identity or sign-in token, the account and the
// password proof, and stores the sign-in token of LoginSuccessMsg.
//
// Server side: hands every LoginMsg to `loginCheck`, which the game server fills with its account
// checks, and carries out the verdict. The password proof is computed from an empty password, a
// public salt and the account name, so it proves nothing; a check must admit only on a verified
// identity token, a known sign-in token, or a guest sign-in the server allows. Without a check
// every request is refused.
class NetworkAuthenticatorMMO : public NetworkAuthenticator {
 public:
  using LoginCheck = std::function<LoginVerdict(NetworkConnection&, const LoginMsg&)>;

  std::string loginAccount;
  std::string loginPassword;
  std::string loginTokenId;  // secret: never logged
  std::string passwordSalt;
  std::int32_t accountMaxLength = 16;
  std::string version{AppVersion::kVersion};

  // --- Client side
  void setManager(NetworkManagerMMO* manager) { manager_ = manager; }
  std::string PasswordProof() const;
  void OnStartClient(NetworkClient& client) override;
  void OnClientAuthenticate(NetworkClient& client) override;
  void OnLoginSuccess(NetworkClient& client, const LoginSuccessMsg& message);

  // --- Server side
  LoginCheck loginCheck;
  std::function<void(NetworkConnection&, const std::string& account)> onAdmitted;
  void OnStartServer(NetworkServer& server) override;
  void OnServerAuthenticate(NetworkServer& server, NetworkConnection& connection) override;
  void OnServerLogin(NetworkServer& server, NetworkConnection& connection, const LoginMsg& message);
  void OnServerDisconnect(NetworkServer& server, NetworkConnection& connection) override;
  // Carries out the verdict of a check that answered Pending, if the connection is still there.
  void Complete(NetworkServer& server, int connectionId, const LoginVerdict& verdict);
  bool isPending(int connectionId) const { return pending_.count(connectionId) != 0; }
  // The account a connection was admitted with; empty when none.
  std::string accountOf(int connectionId) const;
  void forget(int connectionId) { accounts_.erase(connectionId); }

  // A name a player types or the guest flow makes: at most accountMaxLength characters of
  // letters, digits and underscore.
  bool IsAllowedAccountName(std::string_view name) const;
  // An identity account is an e-mail address (as the verified token gives it).
  static bool IsAllowedIdentityAccount(std::string_view email);
  // Letters, digits and underscore only, 1 to maxLength characters.
  static bool IsPlainName(std::string_view name, std::int32_t maxLength);

 private:
  void Carry(NetworkServer& server, NetworkConnection& connection, const LoginVerdict& verdict);

  NetworkManagerMMO* manager_ = nullptr;
  std::map<int, std::string> accounts_;
  std::set<int> pending_;  // connections whose sign-in is being checked
};

}  // namespace tessera
