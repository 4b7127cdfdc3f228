#pragma once

#include <cstddef>
#include <functional>

#include "platform/IdentityResults.hpp"

namespace tessera {

// The identity services the sign-in screen uses: an account provider (Google-style: configure,
// sign in for an id token and the account e-mail, sign out, disconnect), an authentication
// service that exchanges a provider credential for its own signed-in user and issues that user's
// identity token (after a dependency check), and Apple-style sign-in with a nonce.
//
// Every operation completes asynchronously. Completions wait until the main thread calls Poll()
// (Apple sign-in results: AppleUpdate(), which the screen calls each frame); no callback ever
// runs inside the call that started the operation.
class IdentityProvider {
 public:
  template <class T>
  using Callback = std::function<void(const T&)>;

  virtual ~IdentityProvider() = default;

  virtual void CheckDependencies(Callback<DependencyCheckResult> done) = 0;

  virtual void ConfigureProvider(const ProviderSignInConfig& config) = 0;
  virtual void ProviderSignIn(Callback<ProviderSignInResult> done) = 0;
  virtual void ProviderSignOut() = 0;
  virtual void ProviderDisconnect() = 0;

  virtual void SignInWithCredential(const AuthCredential& credential,
                                    Callback<AuthSignInResult> done) = 0;
  virtual void RequestIdToken(bool forceRefresh, Callback<IdTokenResult> done) = 0;
  virtual void SignOut() = 0;

  virtual bool AppleSupported() const = 0;
  virtual void AppleLogin(const AppleLoginRequest& request, Callback<AppleLoginResult> done) = 0;
  virtual void AppleUpdate() = 0;

  // Delivers the completions that are ready; returns how many ran.
  virtual std::size_t Poll() = 0;
};

}  // namespace tessera
