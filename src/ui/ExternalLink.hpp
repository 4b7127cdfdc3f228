#pragma once

#include <string>

#include "engine/Component.hpp"

namespace tessera {

// A button that opens a web page through the platform (its own address for iOS devices when
// one is set). Only http and https pass the platform's opener.
class ExternalLink : public Component {
 public:
  std::string url;
  std::string urlIOS;

  // False when the page could not be handed over (no platform, refused address).
  bool OnButtonClick();
};

}  // namespace tessera
