#pragma once

#include <chrono>

#include "platform/CredentialStore.hpp"

namespace tessera {

class Log;

// Secrets in the desktop's keyring (the Secret Service over D-Bus), one item per key.
class LibsecretCredentialStore : public CredentialStore {
 public:
  explicit LibsecretCredentialStore(Log& log);

  bool Store(std::string_view key, std::string_view secret) override;
  std::optional<std::string> Load(std::string_view key) override;
  bool Erase(std::string_view key) override;
  std::string_view kind() const override { return "keyring"; }

  // Whether a keyring answers: stores, reads back and clears a probe item, giving up after
  // `timeout` (a locked keyring may wait for a password prompt nobody sees). Without a session
  // bus it answers no at once.
  static bool Probe(std::chrono::milliseconds timeout, Log& log);

 private:
  Log& log_;
};

}  // namespace tessera
