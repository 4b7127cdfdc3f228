/*
 * Stands in for the platform's secure storage with a plain map whose contents and write count are
 * public, so tests can inspect them.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/CredentialStore.hpp"

namespace tessera::test {

// Secure storage that keeps its secrets in memory, for one test.
class MemoryCredentialStore : public CredentialStore {
 public:
  bool Store(std::string_view key, std::string_view secret) override {
    ++stores;
    secrets[std::string(key)] = std::string(secret);
    return true;
  }
  std::optional<std::string> Load(std::string_view key) override {
    auto it = secrets.find(std::string(key));
    if (it == secrets.end()) return std::nullopt;
    return it->second;
  }
  // Succeeds for an absent key too, so erasing twice is no error.
  bool Erase(std::string_view key) override {
    secrets.erase(std::string(key));
    return true;
  }
  std::string_view kind() const override { return "memory"; }

  std::optional<std::string> token() { return Load("SignInToken"); }

  std::map<std::string, std::string> secrets;
  // Counts calls to Store, including those that overwrite a key.
  int stores = 0;
};

}  // namespace tessera::test
