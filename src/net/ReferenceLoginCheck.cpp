/*
 * Decides a login in a fixed order: version, password proof, then the token or the guest name. A
 * token with the identity prefix goes to the verifier, another non-empty one is looked up in
 * tokens_, and only an empty one reaches the guest rule. Identity and guest logins each get a
 * newly issued token, with which the client can later sign in to the same account.
 */
#include "net/ReferenceLoginCheck.hpp"

#include <chrono>

#include "net/LoginMsg.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "platform/Crypto.hpp"

namespace tessera {

namespace {
// Issued tokens are hex digits, so none can start with this prefix and be mistaken for an identity
// token.
constexpr std::string_view kIdentityTokenPrefix = "tid1.";
constexpr std::size_t kSignInTokenBytes = 32;
}  // namespace

// The verifier reads the key from options_ because the parameter has been moved from; options_
// must therefore stay declared before verifier_.
ReferenceLoginCheck::ReferenceLoginCheck(Options options)
    : options_(std::move(options)), verifier_(options_.identityKeyHex) {}

std::int64_t ReferenceLoginCheck::now() const {
  if (options_.nowSeconds) return options_.nowSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LoginVerdict ReferenceLoginCheck::Check(const LoginMsg& message) {
  if (message.version != options_.version) {
    return LoginVerdict::Refuse(std::string(NetworkManagerMMO::kOutdatedVersion), true);
  }
  // A client that cannot form the proof of its own account field is broken or forged.
  const std::string proof = Crypto::PasswordProof("", options_.passwordSalt, message.account);
  if (!Crypto::ConstantTimeEquals(proof, message.password)) return LoginVerdict::Refuse(std::string(kRefusedText));
  if (message.idToken.starts_with(kIdentityTokenPrefix)) return CheckIdentityToken(message.idToken);
  if (!message.idToken.empty()) return CheckSignInToken(message.idToken);
  if (options_.allowGuest && message.account == options_.guestAccount &&
      NetworkAuthenticatorMMO::IsPlainName(message.account, 16)) {
    return LoginVerdict::Admit(message.account, IssueToken(message.account));
  }
  return LoginVerdict::Refuse(std::string(kRefusedText));
}

LoginVerdict ReferenceLoginCheck::CheckIdentityToken(const std::string& token) {
  IdentityTokenVerifier::Result result = verifier_.Verify(token, now());
  if (!result.ok() || !NetworkAuthenticatorMMO::IsAllowedIdentityAccount(result.token->email)) {
    return LoginVerdict::Refuse(std::string(kRefusedText));
  }
  const std::string& account = result.token->email;
  return LoginVerdict::Admit(account, IssueToken(account));
}

LoginVerdict ReferenceLoginCheck::CheckSignInToken(const std::string& token) {
  auto it = tokens_.find(Crypto::Sha256Hex(token));
  // An unknown token, such as one from before RevokeAll, makes the client forget it rather than
  // just refusing.
  if (it == tokens_.end()) return LoginVerdict::ForgetToken();
  // The same token is handed back, so repeated sign-ins add no entries to tokens_.
  return LoginVerdict::Admit(it->second, token);
}

std::string ReferenceLoginCheck::IssueToken(const std::string& account) {
  std::string token = Crypto::ToHex(Crypto::RandomBytes(kSignInTokenBytes));
  tokens_[Crypto::Sha256Hex(token)] = account;
  return token;
}

}  // namespace tessera
