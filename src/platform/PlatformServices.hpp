#pragma once

#include <cstddef>
#include <memory>

#include "platform/AppRating.hpp"
#include "platform/HttpClient.hpp"
#include "platform/IdentityProvider.hpp"
#include "platform/InAppStore.hpp"
#include "platform/PlatformSettings.hpp"
#include "platform/ScreenKeyboard.hpp"
#include "platform/UrlOpener.hpp"

namespace tessera {

class Game;
class Log;

// The outside services of one client side, as a Game service: the deployment settings and one
// implementation of each platform interface (the local ones of this machine unless replaced).
// Installed into a Game, its completions are delivered at the start of every frame, on the main
// thread, before anything in the scene updates.
class PlatformServices {
 public:
  // The identity key and receipt key come from settings.secrets (load them first).
  PlatformServices(PlatformSettings settings, Log& log);
  ~PlatformServices();
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  PlatformSettings& settings() { return settings_; }
  const PlatformSettings& settings() const { return settings_; }
  // The HTTP worker thread starts at the first use.
  HttpClient& http();
  IdentityProvider& identity() { return *identity_; }
  InAppStore& store() { return *store_; }
  UrlOpener& urls() { return *urls_; }
  AppRating& rating() { return *rating_; }
  ScreenKeyboard& keyboard() { return *keyboard_; }

  void setIdentity(std::unique_ptr<IdentityProvider> identity) { identity_ = std::move(identity); }
  void setStore(std::unique_ptr<InAppStore> store) { store_ = std::move(store); }
  void setUrlOpener(std::unique_ptr<UrlOpener> urls) { urls_ = std::move(urls); }
  void setRating(std::unique_ptr<AppRating> rating) { rating_ = std::move(rating); }
  void setKeyboard(std::unique_ptr<ScreenKeyboard> keyboard) { keyboard_ = std::move(keyboard); }

  // Delivers the completions of HTTP, identity and store that are ready.
  std::size_t Poll();

  // Puts the services into the game and polls them in its receive stage.
  static PlatformServices& Install(Game& game, PlatformSettings settings);
  static PlatformServices* Find(Game& game);

 private:
  PlatformSettings settings_;
  HttpOptions httpOptions_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<IdentityProvider> identity_;
  std::unique_ptr<InAppStore> store_;
  std::unique_ptr<UrlOpener> urls_;
  std::unique_ptr<AppRating> rating_;
  std::unique_ptr<ScreenKeyboard> keyboard_;
};

}  // namespace tessera
