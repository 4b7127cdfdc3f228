/*
 * Maps a 32-bit hash of class and call name to a handler and runs it on a target behaviour.
 * Register fills one shared table; Invoke looks the hash up, checks that the side this kind of
 * call needs is active, then exposes the sender through currentSender_ while the handler runs.
 */
#include "netcode/RemoteCallRegistry.hpp"

#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

std::int32_t RemoteCallHash(std::string_view className, std::string_view callName) {
  auto c = static_cast<std::uint32_t>(GetStableHashCode(className));
  auto n = static_cast<std::uint32_t>(GetStableHashCode(callName));
  // Unsigned arithmetic wraps on overflow, where signed would be undefined. Hashes 2 and 5 give 2
  // * 503 + 5 = 1011.
  return static_cast<std::int32_t>(c * 503u + n);
}

std::map<std::int32_t, RemoteCallRegistry::Entry>& RemoteCallRegistry::table() {
  // Built on first use, so registration during static initialisation works in whatever order it
  // runs.
  static std::map<std::int32_t, Entry> entries;
  return entries;
}

bool RemoteCallRegistry::Register(Entry entry) {
  std::int32_t hash = RemoteCallHash(entry.className, entry.callName);
  // An existing entry stays untouched: the first registration wins, and repeating it succeeds
  // without replacing the handler.
  auto [it, inserted] = table().try_emplace(hash, entry);
  if (inserted) return true;
  const Entry& existing = it->second;
  if (existing.className == entry.className && existing.callName == entry.callName && existing.kind == entry.kind) {
    return true;
  }
  Log::current().errorf("Remote call {}.{} refused: its hash {} is taken by {}.{}", entry.className, entry.callName,
                        hash, existing.className, existing.callName);
  return false;
}

const RemoteCallRegistry::Entry* RemoteCallRegistry::Find(std::int32_t hash) {
  auto it = table().find(hash);
  return it == table().end() ? nullptr : &it->second;
}

bool RemoteCallRegistry::Invoke(std::int32_t hash, NetworkBehaviour& target, NetworkReader& args,
                                NetworkConnection* sender) {
  const Entry* call = Find(hash);
  Game& game = target.game();
  if (call == nullptr) {
    game.log().warnf("Remote call with unknown hash {} on {} dropped", hash, target.gameObject().name());
    return false;
  }
  switch (call->kind) {
    case RemoteCallKind::Command:
      if (!game.serverActive()) {
        game.log().error("Command " + call->callName + " called on client.");
        return false;
      }
      break;
    case RemoteCallKind::ClientRpc:
      if (!game.clientActive()) {
        game.log().error("RPC " + call->callName + " called on server.");
        return false;
      }
      break;
    case RemoteCallKind::TargetRpc:
      if (!game.clientActive()) {
        game.log().error("TargetRPC " + call->callName + " called on server.");
        return false;
      }
      break;
  }
  // Restored rather than cleared afterwards, so a handler that invokes another call finds its own
  // sender again.
  NetworkConnection* previous = currentSender_;
  currentSender_ = sender;
  try {
    call->invoke(target, args);
  } catch (...) {
    // A throwing handler must not leave its sender behind; the exception still reaches the caller.
    currentSender_ = previous;
    throw;
  }
  currentSender_ = previous;
  return true;
}

}  // namespace tessera
