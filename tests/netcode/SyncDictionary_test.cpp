/*
 * Checks that a dictionary changed on the server gives the same contents on a client copy, through
 * full state and through deltas. The server's component is spawned so that it records its changes;
 * the client's is a plain one, and Transfer carries the bytes between them without a network.
 */
#include "netcode/SyncDictionary.hpp"

#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace tessera::test {
namespace {

class Cooldowns : public NetworkBehaviour {
 public:
  SyncDictionary<std::int32_t, double> ends{this};
  // Written after the dictionary, so it reads wrongly if the client takes too few or too many
  // bytes for a change.
  SyncVar<std::int32_t> after{this, 0};
};

using SyncDictionaryTest = ServerFixture;

TEST_F(SyncDictionaryTest, RemoveCarriesTheValueSoWhatFollowsStaysInStep) {
  Cooldowns& server = SpawnedComponent<Cooldowns>();
  Cooldowns& client = PlainComponent<Cooldowns>();
  server.ends.Add(5, 1.5);
  Transfer(server, client, false);
  server.ends.Remove(5);
  NetworkWriter w;
  server.ends.WriteDelta(w);
  // One change, operation 2, key 5, then the removed value 1.5 as a double. Writing leaves the
  // change pending, so the Transfer below still sends it.
  EXPECT_EQ(w.ToVector(), (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  server.after.set(9);
  Transfer(server, client, false);
  EXPECT_FALSE(client.ends.contains(5));
  EXPECT_EQ(client.after.get(), 9);
}

TEST_F(SyncDictionaryTest, OperationsAndCallbacksFollowTheServer) {
  Cooldowns& server = SpawnedComponent<Cooldowns>();
  Cooldowns& client = PlainComponent<Cooldowns>();
  std::vector<std::string> calls;
  client.ends.callback = [&](SyncDictionaryOperation op, const std::int32_t& k, const double& v) {
    calls.push_back(std::to_string(static_cast<int>(op)) + ":" + std::to_string(k) + "=" + std::to_string(static_cast<int>(v)));
  };
  server.ends.Add(1, 10);
  server.ends.Add(2, 20);
  server.ends.Set(1, 11);
  server.ends.Remove(2);
  Transfer(server, client, false);
  EXPECT_EQ(client.ends.items(), (std::map<std::int32_t, double>{{1, 11}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"0:1=10", "0:2=20", "3:1=11", "2:2=20"}));
  server.ends.Clear();
  Transfer(server, client, false);
  EXPECT_TRUE(client.ends.empty());
}

TEST_F(SyncDictionaryTest, FullStateSkipsTheChangesItAlreadyHolds) {
  Cooldowns& server = SpawnedComponent<Cooldowns>();
  Cooldowns& client = PlainComponent<Cooldowns>();
  server.ends.Add(1, 1);
  server.ends.Add(2, 2);
  // A full transfer does not clear the pending changes. The next delta therefore holds both adds
  // and the removal, and the client skips the first two.
  Transfer(server, client, true);
  server.ends.Remove(1);
  Transfer(server, client, false);
  EXPECT_EQ(client.ends.items(), (std::map<std::int32_t, double>{{2, 2}}));
}

}  // namespace
}  // namespace tessera::test
