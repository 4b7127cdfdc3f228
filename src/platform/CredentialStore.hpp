#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

// Where secrets (the sign-in token) are kept, away from the preference file and the log.
// Implementations never write a secret's value to the log.
class CredentialStore {
 public:
  static constexpr std::size_t kMaxKeyBytes = 256;
  static constexpr std::size_t kMaxSecretBytes = 8192;

  virtual ~CredentialStore() = default;
  // False (and a log line naming the key only) when the secret could not be kept.
  virtual bool Store(std::string_view key, std::string_view secret) = 0;
  virtual std::optional<std::string> Load(std::string_view key) = 0;
  // True when no secret of that key remains.
  virtual bool Erase(std::string_view key) = 0;
  // "keyring" or "file", for the log and the settings screen.
  virtual std::string_view kind() const = 0;

  static bool ValidKey(std::string_view key) { return !key.empty() && key.size() <= kMaxKeyBytes; }
  static bool ValidSecret(std::string_view secret) { return secret.size() <= kMaxSecretBytes; }
};

}  // namespace tessera
