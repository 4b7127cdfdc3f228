/*
 * Installs the platform services on a game and checks that the game's own frame delivers their
 * callbacks, so that callers need not poll. It also checks that the local identity provider signs
 * with the key in the settings' secrets.
 */
#include "platform/PlatformServices.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "platform/Crypto.hpp"
#include "platform/IdentityTokenVerifier.hpp"

#include <ctime>
#include "platform/LocalScreenKeyboard.hpp"

namespace tessera {
namespace {

TEST(PlatformServices, CompletionsArriveInTheGamesFrame) {
  Game game;
  PlatformSettings settings;
  settings.secrets = SharedSecrets::Generate();
  auto& services = PlatformServices::Install(game, settings);
  EXPECT_EQ(PlatformServices::Find(game), &services);

  bool delivered = false;
  services.identity().CheckDependencies([&](const DependencyCheckResult&) { delivered = true; });
  EXPECT_FALSE(delivered);
  game.Frame(0.016);
  EXPECT_TRUE(delivered);

  // Installing again replaces the services without polling twice or polling the old ones.
  auto& replaced = PlatformServices::Install(game, settings);
  // A counter instead of a flag, because a flag would not show a callback delivered twice. From
  // here on the test uses replaced alone, as the game no longer polls the earlier services.
  int calls = 0;
  replaced.identity().CheckDependencies([&](const DependencyCheckResult&) { ++calls; });
  game.Frame(0.016);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(replaced.keyboard().visible());
  EXPECT_TRUE(replaced.urls().Open("https://example.org/"));
}

TEST(PlatformServices, LocalIdentityUsesTheDeploymentKey) {
  Game game;
  PlatformSettings settings;
  settings.secrets = SharedSecrets::Generate();
  auto& services = PlatformServices::Install(game, settings);
  services.identity().ConfigureProvider({.webClientId = settings.webClientId});
  std::string token;
  // The callback writes to a local by reference, so the token is filled in during the frame below,
  // while the local still exists.
  services.identity().ProviderSignIn([&](const ProviderSignInResult& r) { token = r.idToken; });
  game.Frame(0.016);
  const IdentityTokenVerifier verifier(settings.secrets.identityKey);
  // WrongAudience is the good answer here: it shows that the signature was accepted and only the
  // purpose of the token was not. With another key the same token fails as BadSignature. Both
  // checks use the real clock, since no clock was given to the services.
  EXPECT_EQ(verifier.Verify(token, std::time(nullptr)).failure,
            IdentityTokenVerifier::Failure::WrongAudience) << "signed with the deployment key";
  EXPECT_EQ(IdentityTokenVerifier(Crypto::ToHex(Crypto::RandomBytes(32))).Verify(token, std::time(nullptr)).failure,
            IdentityTokenVerifier::Failure::BadSignature);
}

}  // namespace
}  // namespace tessera
