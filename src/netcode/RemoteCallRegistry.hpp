#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "netcode/NetworkError.hpp"
#include "netcode/NetworkReader.hpp"

namespace tessera {

class NetworkBehaviour;
class NetworkConnection;
class NetworkIdentity;

enum class RemoteCallKind { Command, ClientRpc, TargetRpc };

// hash(class name) * 503 + hash(call name), wrapping at 32 bits.
std::int32_t RemoteCallHash(std::string_view className, std::string_view callName);

// The wire type an argument travels as, for checking a send against the registration: every
// entity reference counts as the same type.
template <class A>
std::type_index RemoteCallArgType() {
  using D = std::decay_t<A>;
  if constexpr (std::is_pointer_v<D>) {
    return std::type_index(typeid(NetworkIdentity*));
  } else {
    return std::type_index(typeid(D));
  }
}

// Whether an argument of this type can carry an entity reference. Types the reader knows to
// hold none say no; a game type with its own reader might read one, so it says yes.
template <class D>
constexpr bool RemoteCallArgMayReferToEntities() {
  if constexpr (std::is_pointer_v<D>) {
    return true;
  } else if constexpr (IsStdVector<D>::value) {
    return RemoteCallArgMayReferToEntities<typename D::value_type>();
  } else if constexpr (IsNullableArray<D>::value) {
    return RemoteCallArgMayReferToEntities<typename D::value_type::value_type>();
  } else {
    return !(std::is_arithmetic_v<D> || std::is_enum_v<D> || std::is_same_v<D, std::string> ||
             std::is_same_v<D, std::optional<std::string>> || std::is_same_v<D, Vector2> ||
             std::is_same_v<D, Vector3> || std::is_same_v<D, Quaternion> || std::is_same_v<D, Guid>);
  }
}

// Every command, client call and target call, by function hash, for the whole process. Each
// class registers its calls once, the first time it is used; the table is code, not state.
class RemoteCallRegistry {
 public:
  using Invoker = std::function<void(NetworkBehaviour& target, NetworkReader& args)>;
  struct Entry {
    RemoteCallKind kind;
    std::string className;
    std::string callName;
    bool requiresAuthority = true;
    std::vector<std::type_index> argTypes;
    Invoker invoke;
    // False when no argument can name an entity: the receiver then needs no table to resolve them.
    bool mayReferToEntities = true;
  };

  // Refuses (false, with a log line) a hash already taken by another call. Registering the
  // same call again is accepted and keeps the first entry.
  static bool Register(Entry entry);

  template <class C, class... A>
  static bool RegisterCommand(std::string_view className, std::string_view callName, void (C::*body)(A...),
                              bool requiresAuthority = true) {
    return Register(MakeEntry(RemoteCallKind::Command, className, callName, body, requiresAuthority));
  }
  template <class C, class... A>
  static bool RegisterClientRpc(std::string_view className, std::string_view callName, void (C::*body)(A...)) {
    return Register(MakeEntry(RemoteCallKind::ClientRpc, className, callName, body, false));
  }
  template <class C, class... A>
  static bool RegisterTargetRpc(std::string_view className, std::string_view callName, void (C::*body)(A...)) {
    return Register(MakeEntry(RemoteCallKind::TargetRpc, className, callName, body, false));
  }

  static const Entry* Find(std::int32_t hash);

  // Runs a received call where its side is active. A command where no server is active, or a
  // client or target call where no client is active, is logged and dropped (false). Read
  // failures of the arguments throw NetworkError.
  static bool Invoke(std::int32_t hash, NetworkBehaviour& target, NetworkReader& args, NetworkConnection* sender);

  // The connection whose command is running right now (nullptr outside a command).
  static NetworkConnection* currentSender() { return currentSender_; }

 private:
  template <class C, class... A>
  static Entry MakeEntry(RemoteCallKind kind, std::string_view className, std::string_view callName,
                         void (C::*body)(A...), bool requiresAuthority) {
    Entry e{kind,
            std::string(className),
            std::string(callName),
            requiresAuthority,
            {RemoteCallArgType<A>()...},
            {},
            (RemoteCallArgMayReferToEntities<std::decay_t<A>>() || ...)};
    std::string name(callName);
    e.invoke = [body, name](NetworkBehaviour& target, NetworkReader& reader) {
      C* self = dynamic_cast<C*>(&target);
      if (self == nullptr) throw NetworkError("Remote call " + name + " received for a component of another class");
      // Braced initialisation reads the arguments left to right, in wire order.
      std::tuple<std::decay_t<A>...> args{reader.Read<std::decay_t<A>>()...};
      std::apply([&](auto&... a) { (self->*body)(a...); }, args);
    };
    return e;
  }
  static std::map<std::int32_t, Entry>& table();

  static inline NetworkConnection* currentSender_ = nullptr;
};

}  // namespace tessera
