/*
 * Takes the local identity provider through whole sign-in rounds and checks the issued tokens with
 * a verifier that holds the same random key. The fixture's await starts an operation, expects no
 * result inside the call, then pumps Poll and AppleUpdate to collect it. A provider or Apple login
 * yields the material for a credential, SignInWithCredential turns that into a signed-in user, and
 * from then on RequestIdToken gives a token the verifier accepts. Time comes from the fixture's
 * now_, so expiry is tested by changing a number instead of waiting.
 */
#include "platform/LocalIdentityProvider.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

class LocalIdentityProviderTest : public ::testing::Test {
 protected:
  // The members are built in the order of their declaration, so key_ has to stay above provider_
  // and server_, which both read it here. The clock lambda captures this rather than a value, so a
  // test that advances now_ is seen by the provider at once.
  LocalIdentityProviderTest()
      : key_(Crypto::ToHex(Crypto::RandomBytes(32))),
        provider_({.identityKeyHex = key_, .nowSeconds = [this] { return now_; }}),
        server_(key_) {}

  // T has to be named by the caller, since it cannot be deduced from a start that takes a generic
  // callback. Both pumps run for every operation, so one helper serves results delivered by Poll
  // and those delivered by AppleUpdate.
  template <class T, class Start>
  T await(Start start) {
    std::optional<T> result;
    start([&](const T& r) { result = r; });
    EXPECT_FALSE(result) << "completed inside the call";
    provider_.Poll();
    provider_.AppleUpdate();
    EXPECT_TRUE(result) << "not delivered";
    // An undelivered result becomes a default T, because reading the empty optional would be
    // undefined; the EXPECT above has already recorded the failure.
    return result.value_or(T{});
  }

  // Configures the client id on each call, since a sign-in without that step is Faulted.
  ProviderSignInResult providerSignIn() {
    provider_.ConfigureProvider({.webClientId = "web"});
    return await<ProviderSignInResult>([&](auto cb) { provider_.ProviderSignIn(cb); });
  }
  AuthSignInResult exchange(const AuthCredential& credential) {
    return await<AuthSignInResult>([&](auto cb) { provider_.SignInWithCredential(credential, cb); });
  }
  IdTokenResult idToken() {
    return await<IdTokenResult>([&](auto cb) { provider_.RequestIdToken(true, cb); });
  }
  AppleLoginResult appleLogin(const std::string& nonce) {
    return await<AppleLoginResult>([&](auto cb) { provider_.AppleLogin({.nonce = nonce}, cb); });
  }
  // Apple's token and code arrive as bytes while AuthCredential holds strings; the bytes are
  // copied one for one.
  static std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

  std::int64_t now_ = kNow;
  std::string key_;
  LocalIdentityProvider provider_;
  IdentityTokenVerifier server_;
};

TEST_F(LocalIdentityProviderTest, GoogleRoadEndsInAGameTokenTheServerAccepts) {
  const auto deps = await<DependencyCheckResult>([&](auto cb) { provider_.CheckDependencies(cb); });
  EXPECT_TRUE(deps.completed);
  EXPECT_EQ(deps.status, DependencyStatus::Available);

  const auto signIn = providerSignIn();
  ASSERT_EQ(signIn.status, AsyncStatus::Completed) << signIn.error;
  EXPECT_EQ(signIn.email, "player@tessera.local");
  // The provider's own token is not a game token.
  EXPECT_EQ(server_.Verify(signIn.idToken, now_).failure, IdentityTokenVerifier::Failure::WrongAudience);

  const auto auth = exchange({.provider = "google", .idToken = signIn.idToken});
  ASSERT_EQ(auth.status, AsyncStatus::Completed) << auth.error;
  const auto token = idToken();
  ASSERT_EQ(token.status, AsyncStatus::Completed);
  const auto verified = server_.Verify(token.token, now_);
  ASSERT_TRUE(verified.ok()) << IdentityTokenVerifier::FailureName(verified.failure);
  EXPECT_EQ(verified.token->email, "player@tessera.local");
  EXPECT_EQ(verified.token->provider, "google");
  // A server with another key refuses it; an hour later it has expired.
  EXPECT_FALSE(IdentityTokenVerifier(std::string(64, 'c')).Verify(token.token, now_).ok());
  // The token was issued at now_, so this is exactly 3600 seconds later: the boundary second
  // already counts as expired.
  EXPECT_EQ(server_.Verify(token.token, now_ + 3600).failure, IdentityTokenVerifier::Failure::Expired);
}

TEST_F(LocalIdentityProviderTest, AppleRoadChecksTheNonceAndUsesTheCodeOnce) {
  const std::string raw = Crypto::MakeRawNonce();
  // The login request carries the hash alone. The raw nonce is held back for the credential, which
  // ties the exchange to whoever started the login.
  const auto login = appleLogin(Crypto::HashNonce(raw));
  ASSERT_TRUE(login.ok) << login.error;
  // Positional initialisation: provider, identity token, raw nonce, authorization code. The order
  // must follow the struct's declaration, as four strings would be swapped without a compiler
  // error.
  const AuthCredential credential{"apple", text(login.identityToken), raw, text(login.authorizationCode)};

  // Each refused copy differs from the good credential in a single field, so the refusal can be
  // put down to that field.
  AuthCredential wrongNonce = credential;
  wrongNonce.rawNonce = Crypto::MakeRawNonce();
  EXPECT_EQ(exchange(wrongNonce).errorCode, LocalIdentityProvider::kInvalidCredential);
  AuthCredential wrongProvider = credential;
  wrongProvider.provider = "google";
  EXPECT_EQ(exchange(wrongProvider).errorCode, LocalIdentityProvider::kInvalidCredential);

  // The code was not spent by the refusals above, but is by the first success.
  const auto auth = exchange(credential);
  ASSERT_EQ(auth.status, AsyncStatus::Completed) << auth.error;
  EXPECT_EQ(auth.email, "apple.player@tessera.local");
  // Nothing in the credential has changed since it was accepted, so the second refusal comes from
  // the spent code.
  EXPECT_EQ(exchange(credential).errorCode, LocalIdentityProvider::kInvalidCredential);

  const auto verified = server_.Verify(idToken().token, now_);
  ASSERT_TRUE(verified.ok());
  EXPECT_EQ(verified.token->provider, "apple");
}

TEST_F(LocalIdentityProviderTest, AppleResultsWaitForAppleUpdate) {
  std::optional<AppleLoginResult> result;
  // Calls the provider directly because await pumps both queues and would hide which of the two
  // delivered the result.
  provider_.AppleLogin({.nonce = "n"}, [&](const AppleLoginResult& r) { result = r; });
  provider_.Poll();
  EXPECT_FALSE(result);
  provider_.AppleUpdate();
  EXPECT_TRUE(result);
}

TEST_F(LocalIdentityProviderTest, FailuresAndScriptedOutcomes) {
  // Not configured for an identity token.
  EXPECT_EQ(await<ProviderSignInResult>([&](auto cb) { provider_.ProviderSignIn(cb); }).status,
            AsyncStatus::Faulted);
  // No user yet.
  EXPECT_EQ(idToken().status, AsyncStatus::Faulted);
  EXPECT_FALSE(appleLogin("").ok);

  // The script is set before the helper runs, and the next sign-in consumes it; the one after that
  // succeeds again.
  provider_.FailNextProviderSignIn({.status = AsyncStatus::Canceled});
  EXPECT_EQ(providerSignIn().status, AsyncStatus::Canceled);
  EXPECT_EQ(providerSignIn().status, AsyncStatus::Completed) << "scripts apply once";

  // A check can run to its end and still report a missing dependency: completed tells of the
  // check, status of what it found.
  provider_.FailNextDependencyCheck({.completed = true, .status = DependencyStatus::UnavailableMissing});
  EXPECT_EQ(await<DependencyCheckResult>([&](auto cb) { provider_.CheckDependencies(cb); }).status,
            DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");

  provider_.FailNextAppleLogin("user cancelled");
  EXPECT_EQ(appleLogin("n").error, "user cancelled");

  // A signed-in user is needed first. Without one the request would be Faulted anyway, and the
  // scripted Canceled could not be told from it. SignOut then brings the Faulted answer back.
  const auto signIn = providerSignIn();
  ASSERT_EQ(exchange({.provider = "google", .idToken = signIn.idToken}).status, AsyncStatus::Completed);
  provider_.FailNextIdToken({.status = AsyncStatus::Canceled});
  EXPECT_EQ(idToken().status, AsyncStatus::Canceled);
  provider_.SignOut();
  EXPECT_EQ(idToken().status, AsyncStatus::Faulted);

  // An expired provider token cannot be exchanged.
  now_ += 7200;
  EXPECT_EQ(exchange({.provider = "google", .idToken = signIn.idToken}).errorCode,
            LocalIdentityProvider::kInvalidCredential);
}

// A refusal to issue takes the same road as a success: one callback at the next Poll, here with a
// Faulted status and no token.
TEST(LocalIdentityProvider, WithoutAKeyNothingIsIssued) {
  LocalIdentityProvider provider({.identityKeyHex = ""});
  provider.ConfigureProvider({});
  std::optional<ProviderSignInResult> result;
  provider.ProviderSignIn([&](const ProviderSignInResult& r) { result = r; });
  provider.Poll();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, AsyncStatus::Faulted);
  EXPECT_TRUE(result->idToken.empty());
}

}  // namespace
}  // namespace tessera
