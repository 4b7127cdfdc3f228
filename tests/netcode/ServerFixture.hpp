#pragma once

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera::test {

// A listening server with no clients: objects spawned here record their changes, and plain
// copies of them stand in for a client's objects.
class ServerFixture : public ::testing::Test {
 protected:
  ServerFixture() : scope(game) { NetworkServer::Of(game).Listen(std::make_unique<MemoryServerTransport>(), "", 0); }
  ~ServerFixture() override { NetworkServer::Of(game).Shutdown(); }

  template <class C>
  C& SpawnedComponent() {
    GameObject& o = game.scene().CreateObject("server", nullptr, [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      g.AddComponent<C>();
    });
    EXPECT_TRUE(NetworkServer::Of(game).Spawn(o));
    return *o.GetComponent<C>();
  }
  template <class C>
  C& PlainComponent() {
    GameObject& o = game.scene().CreateObject("client", nullptr, [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      g.AddComponent<C>();
    });
    return *o.GetComponent<C>();
  }
  // Writes `from`'s full or change content and reads it into `to`, checking it is all read.
  void Transfer(NetworkBehaviour& from, NetworkBehaviour& to, bool initial) {
    NetworkWriter w;
    from.OnSerialize(w, initial);
    if (!initial) from.ClearAllDirtyBits(game.clock().unscaledTime());
    NetworkReader r(w.data());
    to.OnDeserialize(r, initial);
    EXPECT_EQ(r.remaining(), 0u);
  }

  Game game;
  Game::Scope scope;
};

}  // namespace tessera::test
