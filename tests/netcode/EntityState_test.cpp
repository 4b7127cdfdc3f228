// The server encodes each object's change state once per tick and shares the bytes among the
// observers; they must be exactly the EntityStateMessage a per-observer send would write.
#include <gtest/gtest.h>

#include "netcode/EntityStateMessage.hpp"
#include "netcode/MessageId.hpp"
#include "NetworkTestWorld.hpp"
#include "ServerFixture.hpp"

namespace tessera::test {
namespace {

class EntityStateTest : public ServerFixture {
 protected:
  // The three components are added in the same order on each call, so two objects made here have
  // the same component layout and their payloads can be compared byte by byte.
  GameObject& SpawnPlayerShaped() {
    GameObject& o = game.scene().CreateObject("server", nullptr, [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      g.AddComponent<TestPlayer>();
      g.AddComponent<TestOwnerState>();
    });
    EXPECT_TRUE(NetworkServer::Of(game).Spawn(o));
    return o;
  }
  static void Change(GameObject& o) {
    auto* p = o.GetComponent<TestPlayer>();
    p->health.set(77);
    p->state.set("MOVING");
    p->items.Add(5);
    p->cooldowns.Add(3, 1.5);
    p->gold.set(-12);
    p->names.Add("h\xC3\xA9");
    o.GetComponent<TestOwnerState>()->secret.set(9);
  }
  // Rebuilds by hand what a per-observer send would write: the 16-bit message id, then an
  // EntityStateMessage around the payload. An empty payload gives no bytes at all rather than a
  // message with nothing in it.
  static std::vector<std::uint8_t> AsMessage(std::uint32_t netId, const NetworkWriter& payload) {
    if (payload.position() == 0) return {};
    NetworkWriter w;
    w.WriteUShort(NetworkMessageId<EntityStateMessage>());
    EntityStateMessage{netId, payload.ToVector()}.Write(w);
    return w.ToVector();
  }
};

TEST_F(EntityStateTest, SharedChangeStateIsTheMessageEachObserverWouldGet) {
  GameObject& shared = SpawnPlayerShaped();
  GameObject& twin = SpawnPlayerShaped();  // the same edits, encoded the per-observer way
  // The time handed in starts 10 ahead of the clock and grows by 10 each round, so that a short
  // send interval does not hold back the second round.
  double now = game.clock().unscaledTime() + 10;
  for (int round = 0; round < 2; ++round) {
    Change(shared);
    Change(twin);
    NetworkWriter ownerMessage, observersMessage;
    ASSERT_TRUE(NetworkServer::WriteEntityStates(*shared.GetComponent<NetworkIdentity>(), now, ownerMessage, observersMessage));
    NetworkWriter ownerPayload, observersPayload;
    ASSERT_TRUE(twin.GetComponent<NetworkIdentity>()->SerializeDirty(now, ownerPayload, observersPayload));
    // The twin has a net id of its own, so its payload is wrapped under the shared object's id;
    // otherwise the ids alone would make the messages differ.
    std::uint32_t netId = shared.GetComponent<NetworkIdentity>()->netId();
    EXPECT_EQ(ownerMessage.ToVector(), AsMessage(netId, ownerPayload)) << "round " << round;
    EXPECT_EQ(observersMessage.ToVector(), AsMessage(netId, observersPayload)) << "round " << round;
    now += 10;
  }
  // Nothing was edited since the last round, so there is no state to encode and the call reports
  // false.
  NetworkWriter ownerMessage, observersMessage;
  EXPECT_FALSE(NetworkServer::WriteEntityStates(*shared.GetComponent<NetworkIdentity>(), now, ownerMessage, observersMessage));
}

}  // namespace
}  // namespace tessera::test
