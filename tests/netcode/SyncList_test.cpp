/*
 * Checks the list's operations on a client copy, their exact bytes, and the refusal of malformed
 * input. The server's list belongs to a spawned component and records its changes; Transfer from
 * the fixture writes them and has the client's list replay them in order, calling its callbacks.
 * The malformed cases skip the server and feed bytes straight to the client's list.
 */
#include "netcode/SyncList.hpp"

#include <gtest/gtest.h>

#include "ServerFixture.hpp"

namespace tessera::test {
namespace {

class Bag : public NetworkBehaviour {
 public:
  SyncList<std::string> items{this};
};

using SyncListTest = ServerFixture;

TEST_F(SyncListTest, EveryOperationReachesTheClientWithItsCallback) {
  Bag& server = SpawnedComponent<Bag>();
  Bag& client = PlainComponent<Bag>();
  std::vector<std::string> calls;
  client.items.callback = [&](SyncListOperation op, std::size_t i, const std::string& o, const std::string& n) {
    calls.push_back(std::to_string(static_cast<int>(op)) + ":" + std::to_string(i) + ":" + o + ">" + n);
  };
  int removed = 0;
  // Runs beside the general callback, not instead of it: the removal of "b" shows up in both.
  client.items.onRemove = [&](std::size_t, const std::string& old) { removed += old == "b"; };
  server.items.Add("a");
  server.items.Add("c");
  server.items.Insert(1, "b");
  server.items.Set(2, "C");
  // The list goes from a, c to a, b, c, then a, b, C, and ends as a, C. Indexes refer to the list
  // at that moment, so replaying in another order would change the wrong items.
  server.items.RemoveAt(1);
  Transfer(server, client, false);
  EXPECT_EQ(client.items.items(), (std::vector<std::string>{"a", "C"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"0:0:>a", "0:1:>c", "2:1:>b", "4:2:c>C", "3:1:b>"}));
  EXPECT_EQ(removed, 1);
  server.items.Clear();
  Transfer(server, client, false);
  EXPECT_TRUE(client.items.empty());
  // Clear is reported once, with index 0 and empty strings, not once for each item.
  EXPECT_EQ(calls.back(), "1:0:>");
}

// The component must be spawned, or nothing would be recorded. Clear does not cancel the changes
// before it, so five operations are written although the list ends empty. A removal carries only
// its index, where the dictionary also sends the value.
TEST_F(SyncListTest, ChangeOperationsAreWrittenByteForByte) {
  class Numbers : public NetworkBehaviour {
   public:
    SyncList<std::int32_t> values{this};
  };
  Numbers& n = SpawnedComponent<Numbers>();
  n.values.Add(5);
  n.values.Insert(0, 6);
  n.values.Set(1, 7);
  n.values.RemoveAt(0);
  n.values.Clear();
  NetworkWriter w;
  n.values.WriteDelta(w);
  EXPECT_EQ(w.ToVector(), (std::vector<std::uint8_t>{5, 0, 0, 0,              // five operations
                                                    0, 5, 0, 0, 0,           // OP_ADD item
                                                    2, 0, 0, 0, 0, 6, 0, 0, 0,  // OP_INSERT index item
                                                    4, 1, 0, 0, 0, 7, 0, 0, 0,  // OP_SET index item
                                                    3, 0, 0, 0, 0,              // OP_REMOVEAT index
                                                    1}));                       // OP_CLEAR
}

TEST_F(SyncListTest, FullStateSkipsTheChangesItAlreadyHolds) {
  Bag& server = SpawnedComponent<Bag>();
  Bag& client = PlainComponent<Bag>();
  server.items.Add("x");
  server.items.Add("y");  // two changes pending when a new observer gets the full state
  Transfer(server, client, true);
  EXPECT_EQ(client.items.items(), (std::vector<std::string>{"x", "y"}));
  server.items.Add("z");
  Transfer(server, client, false);  // holds all three; the first two are skipped
  EXPECT_EQ(client.items.items(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(SyncListTest, OperationsOutsideTheListAreMalformed) {
  Bag& client = PlainComponent<Bag>();
  // A four-byte count, then the operations. The client's list starts empty, so index 0 is already
  // outside it for a removal.
  const std::vector<std::vector<std::uint8_t>> deltas = {
      {1, 0, 0, 0, 3, 0, 0, 0, 0},          // remove at 0 of an empty list
      {1, 0, 0, 0, 4, 2, 0, 0, 0, 1, 0},    // set at 2
      {1, 0, 0, 0, 2, 1, 0, 0, 0, 1, 0},    // insert beyond the end
      {1, 0, 0, 0, 9},                      // unknown operation
      {2, 0, 0, 0, 0, 1, 0},                // the second operation is missing
  };
  for (const auto& d : deltas) {
    NetworkReader r(d);
    EXPECT_THROW(client.items.ReadDelta(r), NetworkError);
  }
  // A full state whose count exceeds the bytes left fails before allocating.
  std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0x7F};
  // The count is 2147483647 with no bytes behind it.
  NetworkReader r(huge);
  EXPECT_THROW(client.items.ReadFull(r), NetworkError);
}

// Without a spawn there is no observer to keep in step, so the edit changes the list and leaves no
// delta behind.
TEST_F(SyncListTest, EditsBeforeSpawnAreCarriedByTheFullStateAlone) {
  Bag& unspawned = PlainComponent<Bag>();
  unspawned.items.Add("early");
  EXPECT_EQ(unspawned.items.pendingChanges(), 0u);
  EXPECT_EQ(unspawned.syncObjectDirtyBits(), 0u);
  // An index outside the list is a plain false for a local edit, but an error when it comes from
  // the wire.
  EXPECT_FALSE(unspawned.items.RemoveAt(5));
}

}  // namespace
}  // namespace tessera::test
