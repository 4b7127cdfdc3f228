/*
 * Builds the file store first, since it is either the result or the place from which secrets move
 * into the keyring store that is returned instead.
 */
#include "platform/CredentialStoreFactory.hpp"

#include "engine/Log.hpp"
#include "engine/Preferences.hpp"
#include "platform/FileCredentialStore.hpp"
#include "platform/LibsecretCredentialStore.hpp"

namespace tessera {
namespace {

void moveIntoKeyring(FileCredentialStore& file, CredentialStore& keyring) {
  // Keys returns its own list, so erasing entries inside the loop does not disturb the iteration.
  for (const std::string& key : file.Keys()) {
    auto secret = file.Load(key);
    // Only a secret safely in the keyring leaves the file; on failure both keep trying later.
    if (secret && keyring.Store(key, *secret)) file.Erase(key);
  }
}

}  // namespace

std::unique_ptr<CredentialStore> CredentialStoreFactory::Create(Log& log, Options options) {
  if (options.folder.empty()) options.folder = Preferences::ConfigFolder();
  auto file = std::make_unique<FileCredentialStore>(options.folder, log);
  // With useKeyring false the probe is not run at all.
  if (options.useKeyring && LibsecretCredentialStore::Probe(options.probeTimeout, log)) {
    auto keyring = std::make_unique<LibsecretCredentialStore>(log);
    moveIntoKeyring(*file, *keyring);
    log.info("Credentials are kept in the system keyring");
    return keyring;
  }
  log.infof("Credentials are kept in the private file {}", file->file().string());
  return file;
}

}  // namespace tessera
