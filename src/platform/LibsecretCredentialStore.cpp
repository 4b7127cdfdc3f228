/*
 * Keeps secrets in the desktop keyring through libsecret's blocking calls. Three helpers wrap
 * storing, looking up and clearing one item and turn a GError into text; the public methods check
 * the key, call a helper and log that text. They pass no cancellable, so they block until the
 * keyring answers. Probe runs the same helpers on a thread it can cancel, to learn whether a
 * keyring answers before one is relied on.
 */
#include "platform/LibsecretCredentialStore.hpp"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "engine/Log.hpp"

namespace tessera {
namespace {

const SecretSchema* schema() {
  // Static, because callers get a pointer to it. Items are found by the one attribute "key"; the
  // null entry ends the attribute list. The calls below pass matching name and value pairs, closed
  // by a null pointer.
  static const SecretSchema s = {
      "org.tessera.Credential",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// The error's own text says what failed (no bus, no service, locked); it never holds the secret.
std::string takeError(GError* error) {
  // Copies the message before the error is freed. This takes ownership, so the caller must not
  // touch the error afterwards.
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

bool storeItem(const std::string& key, const std::string& secret, GCancellable* cancel, std::string* why) {
  GError* error = nullptr;
  std::string label = "Tessera: " + key;
  // An item already stored under the same key is replaced, not doubled.
  gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                           cancel, &error, "key", key.c_str(), nullptr);
  if (!ok || error != nullptr) {
    *why = takeError(error);
    return false;
  }
  return true;
}

// An empty result has two meanings: with *why filled the lookup failed, with *why untouched there
// is no such item. Load uses this to log only real failures.
std::optional<std::string> lookupItem(const std::string& key, GCancellable* cancel, std::string* why) {
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), cancel, &error, "key", key.c_str(), nullptr);
  if (error != nullptr) {
    *why = takeError(error);
    if (found != nullptr) secret_password_free(found);
    return std::nullopt;
  }
  if (found == nullptr) return std::nullopt;
  std::string value(found);
  secret_password_free(found);  // wipes the copy libsecret made
  return value;
}

bool clearItem(const std::string& key, GCancellable* cancel, std::string* why) {
  GError* error = nullptr;
  // The return value tells whether something was removed. An absent item is no error, so only the
  // GError counts and erasing twice succeeds.
  secret_password_clear_sync(schema(), cancel, &error, "key", key.c_str(), nullptr);
  if (error != nullptr) {
    *why = takeError(error);
    return false;
  }
  return true;
}

// A cheap guess that contacts nothing: either an address is set in the environment, or a socket
// lies at the usual place in the runtime directory. The round trip in Probe gives the real answer.
bool sessionBusLikely() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

LibsecretCredentialStore::LibsecretCredentialStore(Log& log) : log_(log) {}

bool LibsecretCredentialStore::Store(std::string_view key, std::string_view secret) {
  // The secret goes to libsecret as a C string, so a zero byte would cut it short: "ab", zero,
  // "cd" would be kept as "ab". The key is shortened in the log because it may have been refused
  // for its length.
  if (!ValidKey(key) || !ValidSecret(secret) || secret.find('\0') != std::string_view::npos) {
    log_.errorf("Credential '{}' not stored: key or secret not acceptable", key.substr(0, kMaxKeyBytes));
    return false;
  }
  std::string why;
  if (storeItem(std::string(key), std::string(secret), nullptr, &why)) return true;
  log_.errorf("Credential '{}' not stored in the keyring: {}", key, why);
  return false;
}

std::optional<std::string> LibsecretCredentialStore::Load(std::string_view key) {
  if (!ValidKey(key)) return std::nullopt;
  std::string why;
  auto value = lookupItem(std::string(key), nullptr, &why);
  if (!why.empty()) log_.errorf("Credential '{}' not read from the keyring: {}", key, why);
  return value;
}

bool LibsecretCredentialStore::Erase(std::string_view key) {
  // Store refuses such a key as well, so nothing can be held under it and there is nothing to
  // erase.
  if (!ValidKey(key)) return true;
  std::string why;
  if (clearItem(std::string(key), nullptr, &why)) return true;
  log_.errorf("Credential '{}' not erased from the keyring: {}", key, why);
  return false;
}

bool LibsecretCredentialStore::Probe(std::chrono::milliseconds timeout, Log& log) {
  // Without a bus libsecret tries to start one, which needs an X display and fails slowly.
  if (!sessionBusLikely()) {
    log.info("Keyring not available: no D-Bus session");
    return false;
  }
  GCancellable* cancel = g_cancellable_new();
  std::promise<std::string> done;  // empty text: the keyring works
  std::future<std::string> result = done.get_future();
  // The worker uses cancel and, by reference, the local promise, so Probe must not return before
  // the thread has ended.
  std::thread worker([cancel, &done] {
    const std::string key = "tessera-probe";
    std::string why;
    if (storeItem(key, "probe", cancel, &why)) {
      auto back = lookupItem(key, cancel, &why);
      // An empty optional differs from any string, so an item that is missing without an error
      // fails the probe too.
      if (why.empty() && back != std::string("probe")) why = "a stored item did not read back";
      // A failed clean-up does not change the verdict; the next probe writes over the same key.
      std::string ignored;
      clearItem(key, cancel, &ignored);
    }
    done.set_value(why);
  });
  std::string why;
  if (result.wait_for(timeout) != std::future_status::ready) {
    // Cancelling makes the blocked libsecret call return with an error, after which the worker
    // sets its promise. That late text is dropped in favour of the timeout message.
    g_cancellable_cancel(cancel);
    why = "it did not answer within " + std::to_string(timeout.count()) + " ms";
    result.wait();
  } else {
    why = result.get();
  }
  // Join comes before the unref, since the worker may use the cancellable until it ends.
  worker.join();
  g_object_unref(cancel);
  if (!why.empty()) {
    log.infof("Keyring not available: {}", why);
    return false;
  }
  return true;
}

}  // namespace tessera
