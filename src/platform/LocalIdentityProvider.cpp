/*
 * Plays the identity services within the process. A sign-in first yields a provider token for the
 * auth audience; SignInWithCredential exchanges it and remembers the user; RequestIdToken then
 * mints game tokens for that user. Outcomes are settled at the time of the call but wait in a
 * queue until Poll, or AppleUpdate for Apple logins, hands them over. A scripted outcome replaces
 * the real work of one call, side effects included.
 */
#include "platform/LocalIdentityProvider.hpp"

#include <chrono>
#include <utility>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

// verifier_ reads the key from options_, as the parameter has been moved from by then. This needs
// options_ to stay declared before verifier_.
LocalIdentityProvider::LocalIdentityProvider(Options options)
    : options_(std::move(options)), verifier_(options_.identityKeyHex) {}

std::int64_t LocalIdentityProvider::now() const {
  if (options_.nowSeconds) return options_.nowSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string LocalIdentityProvider::issue(std::string email, std::string_view provider,
                                         std::string_view audience, std::string nonce) const {
  // The fields are filled by position, so the order must match IdentityToken. A lifetime above the
  // verifier's 24 hours would give tokens that are refused as too far ahead.
  IdentityToken token{std::move(email), std::string(provider), std::string(audience),
                      std::move(nonce), now() + options_.tokenLifetimeSeconds};
  return token.Encode(verifier_.key());
}

void LocalIdentityProvider::CheckDependencies(Callback<DependencyCheckResult> done) {
  ++dependencyChecks_;
  // The scripted result is taken and cleared now, not at delivery, so two checks made before one
  // Poll get the scripted and then the default result.
  DependencyCheckResult result = nextDependency_.value_or(DependencyCheckResult{});
  nextDependency_.reset();
  completions_.Post([done = std::move(done), result] { done(result); });
}

void LocalIdentityProvider::ConfigureProvider(const ProviderSignInConfig& config) {
  configured_ = config;
}

void LocalIdentityProvider::ProviderSignIn(Callback<ProviderSignInResult> done) {
  ProviderSignInResult result;
  // Scripted results come first, so a test can force an outcome even with no configuration or key.
  if (nextProvider_) {
    result = std::move(*nextProvider_);
    nextProvider_.reset();
  } else if (!configured_ || !configured_->requestIdToken || !configured_->requestEmail) {
    result.error = "sign-in is not configured for an identity token and the e-mail address";
  } else if (!verifier_.hasKey()) {
    result.error = "no identity key is configured";
  } else {
    result.status = AsyncStatus::Completed;
    result.email = options_.providerAccount;
    result.idToken = issue(options_.providerAccount, IdentityToken::kGoogle,
                           IdentityToken::kAuthAudience, "");
    result.hasInnerError = false;
  }
  completions_.Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Only counts the call: the configuration and the signed-in user stay. Disconnecting drops the
// configuration, so a later sign-in fails until ConfigureProvider is called again.
void LocalIdentityProvider::ProviderSignOut() { ++providerSignOuts_; }

void LocalIdentityProvider::ProviderDisconnect() { configured_.reset(); }

AuthSignInResult LocalIdentityProvider::exchange(const AuthCredential& credential) {
  AuthSignInResult result;
  if (!verifier_.hasKey()) {
    result.errorCode = kNoKey;
    result.error = "no identity key is configured";
    return result;
  }
  const bool apple = credential.provider == IdentityToken::kApple;
  // No nonce is passed, so Verify does not test it; the Apple branch below compares it with the
  // hash of the raw one.
  const auto verified = verifier_.Verify(credential.idToken, now(), IdentityToken::kAuthAudience);
  // The provider named beside the token must be the signed one. Otherwise an Apple token could be
  // presented as a Google one and skip the nonce and code checks.
  bool valid = verified.ok() && verified.token->provider == credential.provider;
  if (valid && apple) {
    // The provider signed the hash of the nonce it was given; only the holder of the raw nonce
    // can present the credential. The authorisation code is spent by its first good use.
    valid = !credential.rawNonce.empty() &&
            Crypto::ConstantTimeEquals(verified.token->nonce, Crypto::HashNonce(credential.rawNonce)) &&
            openAuthorizationCodes_.erase(credential.authorizationCode) == 1;
  }
  if (!valid) {
    result.errorCode = kInvalidCredential;
    result.error = "The supplied auth credential is malformed or has expired.";
    return result;
  }
  // Reached only with a verified token, so a refused credential leaves an earlier user signed in.
  // The account comes from the token, not from the credential's other fields.
  result.status = AsyncStatus::Completed;
  result.email = verified.token->email;
  userEmail_ = verified.token->email;
  userProvider_ = verified.token->provider;
  return result;
}

void LocalIdentityProvider::SignInWithCredential(const AuthCredential& credential,
                                                 Callback<AuthSignInResult> done) {
  AuthSignInResult result;
  if (nextAuth_) {
    // exchange is skipped here, so even a scripted success signs nobody in, and RequestIdToken
    // goes on as before.
    result = std::move(*nextAuth_);
    nextAuth_.reset();
  } else {
    result = exchange(credential);
  }
  completions_.Post([done = std::move(done), result = std::move(result)] { done(result); });
}

void LocalIdentityProvider::RequestIdToken(bool, Callback<IdTokenResult> done) {
  IdTokenResult result;
  if (nextIdToken_) {
    result = std::move(*nextIdToken_);
    // No key check is needed in the branches below: userEmail_ is filled only by exchange, which
    // refuses to work without a key.
    nextIdToken_.reset();
  } else if (userEmail_.empty()) {
    result.error = "no user is signed in";
  } else {
    // Every request mints a fresh token, so a forced refresh and a plain one are alike here.
    result.status = AsyncStatus::Completed;
    result.token = issue(userEmail_, userProvider_, IdentityToken::kGameAudience, "");
  }
  completions_.Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Ends the user's session only. The provider configuration and unspent Apple authorisation codes
// remain.
void LocalIdentityProvider::SignOut() {
  userEmail_.clear();
  userProvider_.clear();
}

void LocalIdentityProvider::AppleLogin(const AppleLoginRequest& request,
                                       Callback<AppleLoginResult> done) {
  AppleLoginResult result;
  // Recorded before any check, so a test sees the nonce even of a login that fails.
  lastAppleNonce_ = request.nonce;
  if (nextAppleError_) {
    result.error = std::move(*nextAppleError_);
    nextAppleError_.reset();
  } else if (!options_.appleSupported) {
    result.error = "Apple sign-in is not supported on this platform";
  } else if (request.nonce.empty() || !verifier_.hasKey()) {
    result.error = request.nonce.empty() ? "a nonce is required" : "no identity key is configured";
  } else {
    const std::string code = Crypto::ToHex(Crypto::RandomBytes(16));
    // Remembered until exchange erases it. The same code in a second credential then finds nothing
    // to erase and is refused.
    openAuthorizationCodes_.insert(code);
    result.ok = true;
    // The request decides only whether the address is shown here; the token carries the account in
    // either case. The nonce goes into the token as received, so the caller must already have
    // hashed it as Crypto::HashNonce does.
    result.email = request.requestEmail ? options_.appleAccount : "";
    result.identityToken = bytesOf(issue(options_.appleAccount, IdentityToken::kApple,
                                         IdentityToken::kAuthAudience, request.nonce));
    result.authorizationCode = bytesOf(code);
  }
  appleCompletions_.Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Apple logins have a queue of their own, so Poll alone does not deliver them.
void LocalIdentityProvider::AppleUpdate() { appleCompletions_.Poll(); }

std::size_t LocalIdentityProvider::Poll() { return completions_.Poll(); }

}  // namespace tessera
