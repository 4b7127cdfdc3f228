/*
 * Checks how messages get from bytes to handlers and how outgoing ones are packed. The tests build
 * batches with Batch and Msg, feed them to a MessageRegistry through HandleBatch, and look at what
 * the handlers recorded or at the error text. A batch is a timestamp followed by messages, each
 * led by a 16-bit id, so the registry depends on ids being distinct and on each reader consuming
 * exactly its own message. The last test covers the sending side, where Batcher groups messages
 * under a size limit.
 */
#include "netcode/MessageRegistry.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/Log.hpp"
#include "netcode/AddPlayerMessage.hpp"
#include "netcode/CommandMessage.hpp"
#include "netcode/EntityStateMessage.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkPingMessage.hpp"
#include "netcode/NetworkPongMessage.hpp"
#include "netcode/NotReadyMessage.hpp"
#include "netcode/ObjectDestroyMessage.hpp"
#include "netcode/ObjectHideMessage.hpp"
#include "netcode/ObjectSpawnFinishedMessage.hpp"
#include "netcode/ObjectSpawnStartedMessage.hpp"
#include "netcode/ReadyMessage.hpp"
#include "netcode/RpcMessage.hpp"
#include "netcode/SceneMessage.hpp"
#include "netcode/SpawnMessage.hpp"

namespace tessera {
namespace {

// Two names whose stable hashes agree in their low 16 bits.
struct ProbeA {
  // The id comes from this name, so changing either probe's name would end the collision that the
  // registration test needs.
  static constexpr std::string_view kFullName = "Probe10";
  std::int32_t value = 0;
  void Write(NetworkWriter& w) const { w.WriteInt(value); }
  static ProbeA Read(NetworkReader& r) { return {r.ReadInt()}; }
};
struct ProbeB {
  static constexpr std::string_view kFullName = "Probe2573";
  void Write(NetworkWriter&) const {}
  static ProbeB Read(NetworkReader&) { return {}; }
};

// Lays out a batch as the registry expects it: 8 bytes of timestamp, then the messages back to
// back. No count or length is written, so a reader finds the next message only by reading the
// current one to its end.
std::vector<std::uint8_t> Batch(double timestamp, const std::vector<std::function<void(NetworkWriter&)>>& messages) {
  NetworkWriter w;
  w.WriteDouble(timestamp);
  for (const auto& m : messages) m(w);
  return w.ToVector();
}
template <class M>
std::function<void(NetworkWriter&)> Msg(M m) {
  // The message is captured by value, because the returned function runs later, inside Batch, when
  // the argument of Msg is gone.
  return [m](NetworkWriter& w) {
    w.WriteUShort(NetworkMessageId<M>());
    m.Write(w);
  };
}

class MessageRegistryTest : public ::testing::Test {
 protected:
  Log log{"test"};
  MessageRegistry registry{log};
  // Starts out unauthenticated, so handlers registered with true as the last argument are refused
  // until setAuthenticated(true).
  NetworkConnection connection{1, "test", 1200, nullptr, nullptr};
};

TEST_F(MessageRegistryTest, LibraryMessageIdsAreTheLowBitsOfTheirFullNamesAndDistinct) {
  // Fixed numbers rather than a recomputed hash: both ends must agree on the ids, so a change to
  // the hash or to a message's full name has to show up here.
  EXPECT_EQ(NetworkMessageId<ReadyMessage>(), 4394);  // "Tessera.Netcode.ReadyMessage"
  EXPECT_EQ(NetworkMessageId<SpawnMessage>(), 46162);
  std::set<std::uint16_t> ids{NetworkMessageId<ReadyMessage>(), NetworkMessageId<NotReadyMessage>(),
                              NetworkMessageId<AddPlayerMessage>(), NetworkMessageId<SceneMessage>(),
                              NetworkMessageId<CommandMessage>(), NetworkMessageId<RpcMessage>(),
                              NetworkMessageId<SpawnMessage>(), NetworkMessageId<ObjectSpawnStartedMessage>(),
                              NetworkMessageId<ObjectSpawnFinishedMessage>(), NetworkMessageId<ObjectDestroyMessage>(),
                              NetworkMessageId<ObjectHideMessage>(), NetworkMessageId<EntityStateMessage>(),
                              NetworkMessageId<NetworkPingMessage>(), NetworkMessageId<NetworkPongMessage>()};
  // The set drops duplicates, so 14 entries from 14 ids means that no two of them are equal.
  EXPECT_EQ(ids.size(), 14u);
}

TEST_F(MessageRegistryTest, SixteenBitCollisionIsRefusedAtRegistration) {
  // The rest of the test means nothing unless the two ids really collide, so this stops it at once
  // if they do not.
  ASSERT_EQ(NetworkMessageId<ProbeA>(), NetworkMessageId<ProbeB>());
  int a = 0, b = 0;
  EXPECT_TRUE(registry.Register<ProbeA>([&](NetworkConnection&, const ProbeA&) { ++a; }, false));
  EXPECT_FALSE(registry.Register<ProbeB>([&](NetworkConnection&, const ProbeB&) { ++b; }, false));
  // The text names the refused type first, then the shared id and the type that holds it.
  EXPECT_TRUE(log.contains("Message Probe2573 refused: its id 16824 is already taken by Probe10"));
  std::string error;
  EXPECT_TRUE(registry.HandleBatch(connection, Batch(0, {Msg(ProbeA{5})}), nullptr, error)) << error;
  EXPECT_EQ(a, 1);
  // The refused registration left the first handler in place, so the shared id still leads to
  // ProbeA.
  EXPECT_EQ(b, 0);
  // Registering the same type again replaces its handler.
  EXPECT_TRUE(registry.Register<ProbeA>([&](NetworkConnection&, const ProbeA&) { a += 10; }, false));
  EXPECT_TRUE(registry.HandleBatch(connection, Batch(0, {Msg(ProbeA{5})}), nullptr, error));
  // 1 from the first batch plus 10 from the new handler. Had the old handler run as well, the sum
  // would be 12.
  EXPECT_EQ(a, 11);
}

TEST_F(MessageRegistryTest, BatchIsReadMessageByMessageUntilExhausted) {
  std::vector<std::string> seen;
  registry.Register<NetworkPingMessage>(
      [&](NetworkConnection&, const NetworkPingMessage& m) { seen.push_back("ping " + std::to_string(m.clientTime)); },
      false);
  registry.Register<ObjectDestroyMessage>(
      [&](NetworkConnection&, const ObjectDestroyMessage& m) { seen.push_back("destroy " + std::to_string(m.netId)); },
      false);
  std::string error;
  ASSERT_TRUE(registry.HandleBatch(
      connection, Batch(12.5, {Msg(NetworkPingMessage{1.5}), Msg(ObjectDestroyMessage{7}), Msg(NetworkPingMessage{2})}),
      nullptr, error))
      << error;
  // std::to_string prints a double with six decimals, hence 1.500000 for 1.5. The order shows that
  // handlers run in the order the messages stand in the batch, also when types alternate.
  EXPECT_EQ(seen, (std::vector<std::string>{"ping 1.500000", "destroy 7", "ping 2.000000"}));
  EXPECT_EQ(connection.remoteTimeStamp(), 12.5);
}

TEST_F(MessageRegistryTest, BadBatchesStopWithAReason) {
  registry.Register<NetworkPingMessage>([](NetworkConnection&, const NetworkPingMessage&) {}, false);
  // The last argument asks for an authenticated connection; the third case below relies on it.
  registry.Register<ObjectDestroyMessage>([](NetworkConnection&, const ObjectDestroyMessage&) {}, true);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> batch;
    const char* reason;
  };
  auto truncated = Batch(0, {Msg(NetworkPingMessage{1})});
  // Cuts the last byte of the ping's content, so the id is still found and the failure comes from
  // reading the message itself.
  truncated.pop_back();
  // Each case fails at a different stage: 3 bytes cannot hold the 8-byte timestamp, id 1 has no
  // handler, the connection is not yet authenticated, the content is cut short, and one byte is
  // left where an id needs two.
  const Case cases[] = {
      {"no timestamp", {1, 2, 3}, "has no timestamp"},
      {"unknown id", Batch(0, {[](NetworkWriter& w) { w.WriteUShort(1); }}), "unknown message id 1"},
      {"needs authentication", Batch(0, {Msg(ObjectDestroyMessage{1})}), "received before authentication"},
      {"truncated message", truncated, "Read past the end of the data"},
      {"half an id", Batch(0, {[](NetworkWriter& w) { w.WriteByte(1); }}), "Read past the end of the data"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(registry.HandleBatch(connection, c.batch, nullptr, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // Must come after the loop, since the authentication case needs the connection unauthenticated.
  // The same kind of message is then accepted, which shows that the flag alone made the
  // difference.
  connection.setAuthenticated(true);
  std::string error;
  EXPECT_TRUE(registry.HandleBatch(connection, Batch(0, {Msg(ObjectDestroyMessage{1})}), nullptr, error)) << error;
}

TEST_F(MessageRegistryTest, HandlerThatThrowsEndsTheBatchInsteadOfTheProgram) {
  registry.Register<NetworkPingMessage>(
      [](NetworkConnection&, const NetworkPingMessage&) { throw std::out_of_range("There is no item with hash=5"); },
      false);
  std::string error;
  EXPECT_FALSE(registry.HandleBatch(connection, Batch(0, {Msg(NetworkPingMessage{1})}), nullptr, error));
  // The exception's own text is kept behind a fixed prefix, and the failure comes back through the
  // same result and error string as a malformed batch.
  EXPECT_EQ(error, "handler failed: There is no item with hash=5");
}

TEST(Batcher, BatchesStartWithTheTimestampAndCloseAtTheBatchSize) {
  // The limit counts the 8-byte timestamp too, which leaves 10 bytes for messages.
  Batcher batcher(8 + 10);
  batcher.Add(std::vector<std::uint8_t>(4, 1));
  batcher.Add(std::vector<std::uint8_t>(6, 2));  // 8 + 4 + 6 = 18: still fits
  batcher.Add(std::vector<std::uint8_t>(3, 3));  // would exceed: next batch
  batcher.Add(std::vector<std::uint8_t>(40, 4));  // larger than a batch: travels alone
  batcher.Add(std::vector<std::uint8_t>(1, 5));
  std::vector<std::vector<std::uint8_t>> batches;
  std::vector<std::uint8_t> out;
  while (batcher.GetBatch(-1.0, out)) batches.push_back(out);
  ASSERT_EQ(batches.size(), 4u);
  // -1.0 as a little-endian double: its high bytes BF F0 come last, after six zero bytes.
  std::vector<std::uint8_t> stamp{0, 0, 0, 0, 0, 0, 0xF0, 0xBF};
  for (const auto& b : batches) EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), b.begin()));
  EXPECT_EQ(batches[0].size(), 18u);
  EXPECT_EQ(batches[1].size(), 8u + 3u);
  // The 40-byte message goes over the limit of 18 but is neither split nor refused; it makes a
  // batch of 48 bytes.
  EXPECT_EQ(batches[2].size(), 8u + 40u);
  // The message after the oversized one opens a new batch instead of joining it.
  EXPECT_EQ(batches[3].size(), 8u + 1u);
  EXPECT_FALSE(batcher.GetBatch(0, out));
}

}  // namespace
}  // namespace tessera
