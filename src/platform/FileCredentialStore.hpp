#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CredentialStore.hpp"

namespace tessera {

class Log;

// Secrets in one JSON file that only its owner may read or write (mode 0600), for machines
// without a keyring. The file is replaced atomically on every change. A file that is a symbolic
// link, is not a regular file, belongs to someone else or is open to group or others is refused
// untouched: nothing is read from it or written over it. A corrupt file is logged, kept aside as
// "<file>.corrupt" and read as empty.
class FileCredentialStore : public CredentialStore {
 public:
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;
  static constexpr const char* kFileName = "credentials.json";

  FileCredentialStore(std::filesystem::path folder, Log& log);

  bool Store(std::string_view key, std::string_view secret) override;
  std::optional<std::string> Load(std::string_view key) override;
  bool Erase(std::string_view key) override;
  std::string_view kind() const override { return "file"; }

  std::vector<std::string> Keys();
  const std::filesystem::path& file() const { return file_; }

 private:
  using Secrets = std::map<std::string, std::string, std::less<>>;
  enum class ReadResult { Ok, Refused };
  ReadResult read(Secrets& out);
  bool write(const Secrets& secrets);
  void keepAside(const std::string& why);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  Log& log_;
};

}  // namespace tessera
