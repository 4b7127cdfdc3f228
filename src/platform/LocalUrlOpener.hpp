#pragma once

#include <string>
#include <vector>

#include "platform/UrlOpener.hpp"

namespace tessera {

class Log;

// Records and logs the URLs the game asks to open. Only when the settings enable it does it hand
// http(s) URLs to the desktop's opener program, as a single argument of a program started
// directly (no shell), so nothing in a URL can become a command.
class LocalUrlOpener final : public UrlOpener {
 public:
  struct Options {
    bool openExternally = false;
    std::string program = "xdg-open";
  };

  LocalUrlOpener(Options options, Log& log);

  bool Open(std::string_view url) override;
  const std::vector<std::string>& opened() const { return opened_; }

  // The URL as it may appear in a log line: without its query and fragment, which can carry
  // personal or secret values.
  static std::string ForLog(std::string_view url);

 private:
  bool launch(const std::string& url);

  Options options_;
  Log& log_;
  std::vector<std::string> opened_;
};

}  // namespace tessera
