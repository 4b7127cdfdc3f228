#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/CompletionQueue.hpp"
#include "platform/IdentityProvider.hpp"
#include "platform/IdentityTokenVerifier.hpp"

namespace tessera {

// The identity services of the desktop build and the tests: a local authority that signs its
// tokens with the deployment's identity key (the shared secrets file), so the game server checks
// them with an IdentityTokenVerifier built from the same key. Outcomes can be scripted, one
// operation at a time, to walk the failure paths of the sign-in screen.
class LocalIdentityProvider final : public IdentityProvider {
 public:
  struct Options {
    std::string identityKeyHex;  // secret; the shared identity key
    std::function<std::int64_t()> nowSeconds;  // Unix seconds; the system clock when empty
    std::int64_t tokenLifetimeSeconds = 3600;
    std::string providerAccount = "player@tessera.local";
    std::string appleAccount = "apple.player@tessera.local";
    bool appleSupported = true;
  };

  explicit LocalIdentityProvider(Options options);

  // --- Scripting: each applies to the next call of its operation only.
  void FailNextDependencyCheck(DependencyCheckResult result) { nextDependency_ = std::move(result); }
  void FailNextProviderSignIn(ProviderSignInResult result) { nextProvider_ = std::move(result); }
  void FailNextCredentialSignIn(AuthSignInResult result) { nextAuth_ = std::move(result); }
  void FailNextIdToken(IdTokenResult result) { nextIdToken_ = std::move(result); }
  void FailNextAppleLogin(std::string error) { nextAppleError_ = std::move(error); }
  void setProviderAccount(std::string email) { options_.providerAccount = std::move(email); }
  void setAppleAccount(std::string email) { options_.appleAccount = std::move(email); }

  // --- What the screen did, for tests.
  bool providerConfigured() const { return configured_.has_value(); }
  const std::optional<ProviderSignInConfig>& providerConfig() const { return configured_; }
  int providerSignOuts() const { return providerSignOuts_; }
  int dependencyChecks() const { return dependencyChecks_; }
  const std::string& signedInEmail() const { return userEmail_; }
  const std::string& lastAppleNonce() const { return lastAppleNonce_; }

  void CheckDependencies(Callback<DependencyCheckResult> done) override;
  void ConfigureProvider(const ProviderSignInConfig& config) override;
  void ProviderSignIn(Callback<ProviderSignInResult> done) override;
  void ProviderSignOut() override;
  void ProviderDisconnect() override;
  void SignInWithCredential(const AuthCredential& credential, Callback<AuthSignInResult> done) override;
  void RequestIdToken(bool forceRefresh, Callback<IdTokenResult> done) override;
  void SignOut() override;
  bool AppleSupported() const override { return options_.appleSupported; }
  void AppleLogin(const AppleLoginRequest& request, Callback<AppleLoginResult> done) override;
  void AppleUpdate() override;
  std::size_t Poll() override;

  // Error codes of the authentication step.
  static constexpr int kInvalidCredential = 17004;
  static constexpr int kNoKey = 17999;

 private:
  std::int64_t now() const;
  std::string issue(std::string email, std::string_view provider, std::string_view audience,
                    std::string nonce) const;
  AuthSignInResult exchange(const AuthCredential& credential);

  Options options_;
  IdentityTokenVerifier verifier_;
  CompletionQueue completions_;
  CompletionQueue appleCompletions_;
  std::optional<ProviderSignInConfig> configured_;
  std::optional<DependencyCheckResult> nextDependency_;
  std::optional<ProviderSignInResult> nextProvider_;
  std::optional<AuthSignInResult> nextAuth_;
  std::optional<IdTokenResult> nextIdToken_;
  std::optional<std::string> nextAppleError_;
  std::set<std::string> openAuthorizationCodes_;
  std::string userEmail_;
  std::string userProvider_;
  std::string lastAppleNonce_;
  int providerSignOuts_ = 0;
  int dependencyChecks_ = 0;
};

}  // namespace tessera
