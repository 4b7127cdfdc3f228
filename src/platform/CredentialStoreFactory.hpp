#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/CredentialStore.hpp"

namespace tessera {

class Log;

// Picks where secrets live on this machine: the keyring when one answers, else the private
// file in the configuration folder. Secrets left in the file from runs without a keyring move
// into the keyring once it works.
class CredentialStoreFactory {
 public:
  struct Options {
    std::filesystem::path folder;  // empty: the configuration folder of the preferences
    std::chrono::milliseconds probeTimeout{2000};
    bool useKeyring = true;
  };

  static std::unique_ptr<CredentialStore> Create(Log& log, Options options);
  static std::unique_ptr<CredentialStore> Create(Log& log) { return Create(log, Options{}); }
};

}  // namespace tessera
