/*
 * Keeps no secrets in memory between calls: each operation reads the whole file into a map, and
 * Store and Erase write the whole map back when it changed. The read either refuses the file,
 * which stops the operation before anything is written, or returns Ok with whatever could be used.
 * For a missing or corrupt file that is an empty map, so the next Store starts a new file.
 */
#include "platform/FileCredentialStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/AtomicFile.hpp"
#include "engine/Log.hpp"

namespace tessera {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The secrets as text; nullopt when a value cannot be written as JSON (not UTF-8).
std::optional<std::string> serialise(const std::map<std::string, std::string, std::less<>>& secrets) {
  json doc = json::object();
  for (const auto& [key, secret] : secrets) doc[key] = secret;
  try {
    // The strict handler throws on bytes that are not UTF-8; the replacing or ignoring handlers
    // would save an altered secret without any error.
    return doc.dump(2, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

FileCredentialStore::FileCredentialStore(fs::path folder, Log& log)
    : folder_(std::move(folder)), file_(folder_ / kFileName), log_(log) {}

void FileCredentialStore::keepAside(const std::string& why) {
  log_.warnf("Credential file {} ignored: {}", file_.string(), why);
  fs::path aside = file_;
  aside += ".corrupt";
  std::error_code ec;
  fs::rename(file_, aside, ec);  // still owner-only: rename keeps the mode
}

FileCredentialStore::ReadResult FileCredentialStore::read(Secrets& out) {
  out.clear();
  // O_NOFOLLOW: a link planted in place of the file must not lead us to read (or later replace)
  // anything else; the checks run on the opened file itself, so nothing can swap it in between.
  int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // No file yet means no secrets; Ok lets the first Store create it.
    if (errno == ENOENT) return ReadResult::Ok;
    log_.errorf("Credential file {} refused: {}", file_.string(),
                errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return ReadResult::Refused;
  }
  struct stat st {};
  std::string problem;
  // O_NONBLOCK above lets the open return at once on a FIFO without a writer, so the type check
  // here can refuse it instead of the program hanging.
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
  } else if (st.st_uid != ::geteuid()) {
    problem = "it belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    // Mode 0640 gives 0640 & 077 = 040 and is refused; 0600 gives 0.
    problem = "group or others may access it (it must be mode 0600)";
  }
  if (!problem.empty()) {
    ::close(fd);
    log_.errorf("Credential file {} refused: {}", file_.string(), problem);
    return ReadResult::Refused;
  }
  std::string text;
  char buffer[4096];
  bool tooLarge = false, failed = false;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { failed = true; break; }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Exactly 262144 bytes still pass. Checking after each chunk keeps at most 4096 bytes beyond
    // the limit in memory.
    if (text.size() > kMaxFileBytes) { tooLarge = true; break; }
  }
  ::close(fd);
  if (failed) {
    log_.errorf("Credential file {} could not be read", file_.string());
    return ReadResult::Refused;
  }
  if (tooLarge) {
    keepAside("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return ReadResult::Ok;
  }
  // A file of zero length is not valid JSON either, so it is put aside too.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    keepAside(doc.is_discarded() ? "it is not valid JSON" : "it does not hold an object");
    return ReadResult::Ok;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // Entries that fail this test are left out of the map, so the next write drops them from the
    // file.
    if (it.value().is_string() && ValidKey(it.key()) && ValidSecret(it.value().get_ref<const std::string&>())) {
      out.emplace(it.key(), it.value().get<std::string>());
    }
  }
  return ReadResult::Ok;
}

bool FileCredentialStore::write(const Secrets& secrets) {
  std::optional<std::string> text = serialise(secrets);
  if (!text) {
    log_.error("Credentials not saved: a secret is not valid UTF-8 text");
    return false;
  }
  std::error_code ec;
  if (!fs::exists(folder_, ec)) {
    fs::create_directories(folder_, ec);
    // Only a folder created here is narrowed to its owner; an existing one keeps its mode.
    fs::permissions(folder_, fs::perms::owner_all, ec);
  }
  if (!AtomicFile::Replace(file_, *text)) {
    log_.errorf("Credentials could not be saved to {}", file_.string());
    return false;
  }
  return true;
}

bool FileCredentialStore::Store(std::string_view key, std::string_view secret) {
  if (!ValidKey(key) || !ValidSecret(secret)) {
    log_.errorf("Credential '{}' not stored: key or secret too long or empty", key.substr(0, kMaxKeyBytes));
    return false;
  }
  Secrets secrets;
  // Stop here on a refusal: writing would replace a file that is meant to stay untouched.
  if (read(secrets) == ReadResult::Refused) return false;
  auto it = secrets.find(key);
  if (it != secrets.end() && it->second == secret) return true;
  secrets[std::string(key)] = std::string(secret);
  return write(secrets);
}

std::optional<std::string> FileCredentialStore::Load(std::string_view key) {
  if (!ValidKey(key)) return std::nullopt;
  Secrets secrets;
  if (read(secrets) == ReadResult::Refused) return std::nullopt;
  auto it = secrets.find(key);
  if (it == secrets.end()) return std::nullopt;
  return it->second;
}

bool FileCredentialStore::Erase(std::string_view key) {
  // Store never accepts such a key and read skips it, so there is nothing to remove.
  if (!ValidKey(key)) return true;
  Secrets secrets;
  // The secret may still be in a refused file, so its removal cannot be reported.
  if (read(secrets) == ReadResult::Refused) return false;
  auto it = secrets.find(key);
  if (it == secrets.end()) return true;
  secrets.erase(it);
  return write(secrets);
}

// An empty list can mean a refused file as well as one without secrets.
std::vector<std::string> FileCredentialStore::Keys() {
  Secrets secrets;
  std::vector<std::string> keys;
  if (read(secrets) == ReadResult::Refused) return keys;
  for (const auto& [key, secret] : secrets) keys.push_back(key);
  return keys;
}

}  // namespace tessera
