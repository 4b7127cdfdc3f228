/*
 * Builds the local implementation of each platform interface from one settings object and ties
 * their polling to the game loop. Install registers a stage that calls Poll every frame, and Poll
 * sums what HTTP, identity and store delivered.
 */
#include "platform/PlatformServices.hpp"

#include "engine/Game.hpp"
#include "platform/LocalAppRating.hpp"
#include "platform/LocalIdentityProvider.hpp"
#include "platform/LocalInAppStore.hpp"
#include "platform/LocalScreenKeyboard.hpp"
#include "platform/LocalUrlOpener.hpp"

namespace tessera {

// Members are initialized in declaration order, so settings_ is filled before the identity and
// store options read their key from it. The parameter itself is already moved from by then.
PlatformServices::PlatformServices(PlatformSettings settings, Log& log)
    : settings_(std::move(settings)),
      identity_(std::make_unique<LocalIdentityProvider>(
          LocalIdentityProvider::Options{.identityKeyHex = settings_.secrets.identityKey})),
      store_(std::make_unique<LocalInAppStore>(
          LocalInAppStore::Options{.receiptKeyHex = settings_.secrets.identityKey})),
      urls_(std::make_unique<LocalUrlOpener>(
          LocalUrlOpener::Options{.openExternally = settings_.openUrlsExternally}, log)),
      rating_(std::make_unique<LocalAppRating>()),
      keyboard_(std::make_unique<LocalScreenKeyboard>()) {}

PlatformServices::~PlatformServices() = default;

HttpClient& PlatformServices::http() {
  if (!http_) http_ = std::make_unique<HttpClient>(httpOptions_);
  return *http_;
}

std::size_t PlatformServices::Poll() {
  // Tests http_ instead of calling http(), which would create the client just to poll it.
  std::size_t delivered = http_ ? http_->Poll() : 0;
  delivered += identity_->Poll();
  delivered += store_->Poll();
  return delivered;
}

PlatformServices& PlatformServices::Install(Game& game, PlatformSettings settings) {
  // Must be read before emplaceService, after which the lookup would succeed. A repeated Install
  // adds no second stage, so a frame does not poll twice.
  const bool firstInstall = game.findService<PlatformServices>() == nullptr;
  auto& services = game.emplaceService<PlatformServices>(std::move(settings), game.log());
  if (firstInstall) {
    // Looked up each frame: the stage outlives any one services object.
    game.AddStage(Game::Stage::Receive, [&game] {
      if (auto* current = game.findService<PlatformServices>()) current->Poll();
    });
  }
  return services;
}

PlatformServices* PlatformServices::Find(Game& game) { return game.findService<PlatformServices>(); }

}  // namespace tessera
