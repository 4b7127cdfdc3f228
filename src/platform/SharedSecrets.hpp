#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessera {

class Log;

// The values client and game server of one deployment must share and nobody else should see:
// the password salt of the login proof and the key that signs local identity tokens. They live
// in a JSON file only its owner may read; the first program that needs them on a machine creates
// it with fresh random values, so a server and a client started from the same account agree
// without any value written into the code. Never log either value.
struct SharedSecrets {
  std::string passwordSalt;  // 16 characters
  std::string identityKey;   // 64 hexadecimal digits (32 bytes)

  static constexpr std::size_t kSaltLength = 16;
  static constexpr std::size_t kKeyHexLength = 64;
  static constexpr std::size_t kMaxFileBytes = 4096;

  // Reads the file, creating it (mode 0600, atomically, race-free against a second process)
  // when it does not exist. A file that cannot be read or holds malformed values is logged and
  // left untouched; the result is then empty.
  static std::optional<SharedSecrets> LoadOrCreate(const std::filesystem::path& file, Log& log);
  static std::filesystem::path DefaultFile();

  static SharedSecrets Generate();
  bool IsValid() const;
};

}  // namespace tessera
