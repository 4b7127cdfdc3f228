// The credential file is read from disk at every start: whatever bytes it holds, reading it
// must not crash, and a store after it must leave a file that reads back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.hpp"
#include "platform/FileCredentialStore.hpp"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("tessera-fuzz-cred-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tessera::Log log("fuzz");
  log.setLevel(tessera::LogLevel::Error);
  const auto file = folder() / tessera::FileCredentialStore::kFileName;
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + ".corrupt");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ::chmod(file.c_str(), 0600);
  tessera::FileCredentialStore store(folder(), log);
  for (const std::string& key : store.Keys()) (void)store.Load(key);
  (void)store.Load("SignInToken");
  if (!store.Store("SignInToken", "token") || store.Load("SignInToken") != "token") std::abort();
  log.clearCapture();
  return 0;
}
