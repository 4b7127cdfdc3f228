#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "net/AppVersion.hpp"
#include "net/LoginVerdict.hpp"
#include "platform/IdentityTokenVerifier.hpp"

namespace tessera {

class NetworkConnection;
struct LoginMsg;

// A complete account check for NetworkAuthenticatorMMO::loginCheck, for tests and small local
// servers. It admits only:
// - a verified identity token (the account is the token's e-mail, whatever the client wrote in
//   its account field),
// - a sign-in token it issued itself (kept only as a hash; the account is the one it was issued
//   to),
// - or, when guests are allowed, the guest account without a token.
// The password proof must match the account field but never admits on its own: anyone who knows
// an account name can compute it.
class ReferenceLoginCheck {
 public:
  struct Options {
    std::string identityKeyHex;  // secret: the shared identity key
    std::string passwordSalt;
    std::string version{AppVersion::kVersion};
    bool allowGuest = true;
    std::string guestAccount = "accounttest";
    std::function<std::int64_t()> nowSeconds;  // Unix seconds; the system clock when empty
  };

  static constexpr std::string_view kRefusedText = "Sign-in refused";

  explicit ReferenceLoginCheck(Options options);

  LoginVerdict Check(const LoginMsg& message);
  LoginVerdict operator()(NetworkConnection&, const LoginMsg& message) { return Check(message); }

  // A fresh sign-in token for `account`; only its hash is kept.
  std::string IssueToken(const std::string& account);
  void RevokeAll() { tokens_.clear(); }
  std::size_t tokenCount() const { return tokens_.size(); }

 private:
  LoginVerdict CheckIdentityToken(const std::string& token);
  LoginVerdict CheckSignInToken(const std::string& token);
  std::int64_t now() const;

  Options options_;
  IdentityTokenVerifier verifier_;
  std::map<std::string, std::string> tokens_;  // SHA-256 hex of the token -> account
};

}  // namespace tessera
