#pragma once

#include <string_view>

namespace tessera {

// The platform's way of showing a web page (store pages, terms, support).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the URL was refused or could not be handed over.
  virtual bool Open(std::string_view url) = 0;
};

}  // namespace tessera
