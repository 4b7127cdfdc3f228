#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessera {

class Log;

// What the game server and the local identity services of one deployment must share and nobody
// else may see: the key that signs local identity tokens and store receipts. It lives in a JSON
// file only its owner may read; the first program that needs it on a machine creates it with a
// fresh random key, so a server and a client started by the same user agree without any key
// written into the code. Never log it.
struct SharedSecrets {
  std::string identityKey;  // 64 hexadecimal digits (32 bytes)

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
