#pragma once

#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

// A networked visual the server removes from every client `timer` seconds after it spawned.
class TemporaryNetworkGob : public NetworkBehaviour {
 public:
  float timer = 1.0f;

 protected:
  void OnStartServer() override;
};

}  // namespace tessera
