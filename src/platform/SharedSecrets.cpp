/*
 * Keeps the deployment's key in a JSON file and hands it out only after validation. LoadOrCreate
 * makes a key when the file is missing, but returns what readFile finds on disk and not the key it
 * generated, because another process may have put its own file there in the meantime.
 */
#include "platform/SharedSecrets.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.hpp"
#include "engine/Preferences.hpp"
#include "platform/Crypto.hpp"

namespace tessera {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool isHex(const std::string& text) {
  // Empty text passes here; the length test in IsValid is what refuses it.
  return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::optional<SharedSecrets> readFile(const fs::path& file, Log& log) {
  const std::string where = "shared secrets file " + file.string();
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    log.errorf("{}: cannot read it: {}", where, std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > SharedSecrets::kMaxFileBytes) {
    log.errorf("{}: not a regular file of at most {} bytes", where, SharedSecrets::kMaxFileBytes);
    return std::nullopt;
  }
  // The mask covers the permission bits of group and others: mode 0644 leaves 044 and is
  // restricted, 0600 leaves 0.
  if ((info.st_mode & 077) != 0) {
    log.warnf("{}: others could read it; restricting it to its owner", where);
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const json document = json::parse(text.str(), nullptr, false);
  SharedSecrets secrets;
  if (document.is_object()) {
    // A missing key yields a null value, which is not a string, so the key stays empty and IsValid
    // refuses it below.
    secrets.identityKey = document.value("identityKey", json()).is_string()
                              ? document["identityKey"].get<std::string>() : "";
  }
  if (!secrets.IsValid()) {
    log.errorf("{}: expected a JSON object with a {}-digit hexadecimal \"identityKey\"", where,
               SharedSecrets::kKeyHexLength);
    return std::nullopt;
  }
  return secrets;
}

// Writes a private temporary file and links it into place: link() fails when the file exists,
// so two programs starting together both end up reading the first one's values.
bool createFile(const fs::path& file, const SharedSecrets& secrets, Log& log) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The temporary file sits in the target's folder because link() cannot cross file systems; the
  // process id keeps two programs off each other's file.
  const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    log.errorf("shared secrets file {}: cannot create it: {}", file.string(), std::strerror(errno));
    return false;
  }
  const std::string text =
      json{{"identityKey", secrets.identityKey}}.dump(2) + "\n";
  // A short write counts as failure, and fsync comes before link so that the final name does not
  // appear ahead of its contents on disk.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  const bool linked = written && ::link(temp.c_str(), file.c_str()) == 0;
  // Saved at once, since close or unlink calls may overwrite errno.
  const int linkError = errno;
  ::unlink(temp.c_str());
  // EEXIST after a complete write is success: another program's file is in place, and the caller
  // reads that one.
  if (!linked && !(written && linkError == EEXIST)) {
    log.errorf("shared secrets file {}: cannot write it: {}", file.string(), std::strerror(linkError));
    return false;
  }
  if (linked) log.infof("created the shared secrets file {}", file.string());
  return true;
}

}  // namespace

fs::path SharedSecrets::DefaultFile() { return Preferences::ConfigFolder() / "shared-secrets.json"; }

SharedSecrets SharedSecrets::Generate() {
  SharedSecrets secrets;
  // Each byte becomes two digits, so 32 random bytes give the 64 that IsValid requires.
  secrets.identityKey = Crypto::ToHex(Crypto::RandomBytes(kKeyHexLength / 2));
  return secrets;
}

bool SharedSecrets::IsValid() const {
  return identityKey.size() == kKeyHexLength && isHex(identityKey);
}

std::optional<SharedSecrets> SharedSecrets::LoadOrCreate(const fs::path& file, Log& log) {
  std::error_code ec;
  if (!fs::exists(file, ec) && !createFile(file, Generate(), log)) return std::nullopt;
  return readFile(file, log);
}

}  // namespace tessera
