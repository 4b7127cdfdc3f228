/*
 * Defines two networked components and registers a template that builds an object with an identity
 * and both of them, the derived one first, under a fixed asset id.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkIdentity.hpp"

namespace tessera::fuzzing {

// Components with one replicated member of each kind, so every reader gets its turn.
class FuzzBase : public NetworkBehaviour {
 public:
  SyncVar<std::string> state{this, "IDLE"};
  SyncVar<double> time{this, 0};
  SyncRef<FuzzBase> target{this};
  SyncVar<bool> flag{this, false};
  SyncList<std::int32_t> numbers{this};
  SyncList<std::string> names{this};
};
// Inherits the six members of FuzzBase, so an object from the template carries those twice, once
// in each component.
class FuzzDerived : public FuzzBase {
 public:
  SyncLevel level_{this};
  SyncVar<std::uint8_t> tier{this, 0};
  SyncVar<Vector2> point{this};
  SyncVar<std::optional<std::vector<std::uint32_t>>> members{this};
  SyncDictionary<std::uint32_t, double> times{this};
};

inline const char* kFuzzAsset = "0a0b0c0d-0e0f-1011-1213-141516171819";

inline void RegisterFuzzTemplate(Game& game) {
  game.scene().templates().Register({"FuzzObject", kFuzzAsset, [](GameObject& o) {
                                       // The parsed id is dereferenced without a test, so
                                       // kFuzzAsset must stay text that Guid::Parse accepts.
                                       o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kFuzzAsset));
                                       o.AddComponent<FuzzDerived>();
                                       o.AddComponent<FuzzBase>();
                                     }});
}

}  // namespace tessera::fuzzing
