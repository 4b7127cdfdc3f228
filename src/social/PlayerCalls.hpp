#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include "netcode/NetworkError.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "player/Player.hpp"

namespace tessera {

// Registers a remote call of the `Player` class whose body lives with its feature instead of on
// the player: the body is a free function taking the player first. The call keeps the Player
// class hash, so the wire cannot tell the two apart.
class PlayerCalls {
 public:
  template <class... A>
  static bool Command(std::string_view callName, void (*body)(Player&, A...)) {
    return Add(RemoteCallKind::Command, callName, body, true);
  }
  template <class... A>
  static bool Target(std::string_view callName, void (*body)(Player&, A...)) {
    return Add(RemoteCallKind::TargetRpc, callName, body, false);
  }

 private:
  template <class... A>
  static bool Add(RemoteCallKind kind, std::string_view callName, void (*body)(Player&, A...), bool authority) {
    RemoteCallRegistry::Entry e{kind,
                                "Player",
                                std::string(callName),
                                authority,
                                {RemoteCallArgType<A>()...},
                                {},
                                (false || ... || RemoteCallArgMayReferToEntities<std::decay_t<A>>())};
    std::string name(callName);
    e.invoke = [body, name](NetworkBehaviour& target, NetworkReader& reader) {
      Player* self = dynamic_cast<Player*>(&target);
      if (self == nullptr) throw NetworkError("Remote call " + name + " received for a component of another class");
      // Braced initialisation reads the arguments left to right, in wire order.
      std::tuple<std::decay_t<A>...> args{reader.Read<std::decay_t<A>>()...};
      std::apply([&](auto&... a) { body(*self, a...); }, args);
    };
    return RemoteCallRegistry::Register(std::move(e));
  }
};

}  // namespace tessera
