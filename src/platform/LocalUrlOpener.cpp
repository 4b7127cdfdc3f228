/*
 * Checks a URL against HttpClient::IsAllowedUrl, records it, logs it in shortened form, and then
 * starts the opener program on it if the options ask for that. With openExternally off, an
 * accepted URL counts as opened although no process starts.
 */
#include "platform/LocalUrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Log.hpp"
#include "platform/HttpClient.hpp"

extern char** environ;

namespace tessera {

LocalUrlOpener::LocalUrlOpener(Options options, Log& log) : options_(std::move(options)), log_(log) {}

std::string LocalUrlOpener::ForLog(std::string_view url) {
  const auto cut = url.find_first_of("?#");
  std::string shown(url.substr(0, std::min<std::size_t>(cut, 512)));
  if (cut != std::string_view::npos) shown += "?...";
  return shown;
}

bool LocalUrlOpener::Open(std::string_view url) {
  if (!HttpClient::IsAllowedUrl(url)) {
    log_.warnf("Open URL refused (only http and https): {}", ForLog(url));
    return false;
  }
  opened_.emplace_back(url);
  log_.infof("Open URL: {}", ForLog(url));
  return !options_.openExternally || launch(opened_.back());
}

bool LocalUrlOpener::launch(const std::string& url) {
  std::string program = options_.program;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log_.warnf("Open URL: cannot start {}: {}", program, std::strerror(error));
    return false;
  }
  // The opener returns at once or keeps running; either way it is reaped without blocking us.
  std::thread([pid] {
    // A signal can interrupt waitpid, hence the retry; an unreaped child would stay a zombie.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace tessera
