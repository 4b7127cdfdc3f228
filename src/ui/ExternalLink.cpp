/*
 * A press finds the platform's services through the game, takes the iOS address or falls back to
 * url, and returns the opener's answer.
 */
#include "ui/ExternalLink.hpp"

#include "engine/Game.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/PlatformSettings.hpp"

namespace tessera {

bool ExternalLink::OnButtonClick() {
  PlatformServices* services = PlatformServices::Find(game());
  if (services == nullptr) return false;
  const std::string& address = services->settings().IsIOS() && !urlIOS.empty() ? urlIOS : url;
  if (address.empty()) return false;
  return services->urls().Open(address);
}

}  // namespace tessera
