/*
 * Pins the bytes in which an object's networked components are sent and checks how a receiver
 * applies them. A payload is a row of records, each made of a component index byte, a 4-byte
 * little-endian length and that component's content. Full state holds the collections and then the
 * variables, while change state puts masks in front to tell what follows. The tests take payloads
 * from spawned objects through Full and Dirty, or write them by hand, and pass them to unspawned
 * copies through Apply.
 */
#include "netcode/NetworkIdentity.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two class levels, as an entity base and a player on top of it.
class BaseLevel : public NetworkBehaviour {
 public:
  // Declaration order is part of the format, since each variable takes the next bit of the dirty
  // mask: state is bit 0 (value 1) and gold is bit 1 (value 2). Moving a line changes the bytes.
  SyncVar<std::string> state{this, "IDLE"};
  SyncVar<std::int64_t> gold{this, 0};
  SyncList<std::int32_t> buffs{this};
};
class DerivedLevel : public BaseLevel {
 public:
  // Marks where this class level begins, so it must stand before the level's own variables. Change
  // state writes one dirty mask for the base level's variables and another for those declared
  // after this line.
  SyncLevel level_{this};
  SyncVar<std::uint8_t> tier{this, 0};
  SyncRef<DerivedLevel> next{this};
  SyncDictionary<std::int32_t, double> cooldowns{this};
};
// A class level that adds no variables of its own.
class NoOwnVariables : public BaseLevel {
 public:
  // No variable follows the marker, so this level adds no mask to the change state.
  SyncLevel level_{this};
};
// Content of its own form that reads nothing back: the receiver must notice the leftover.
class ShortReader : public NetworkBehaviour {
 public:
  // Writes 4 bytes that OnDeserialize leaves unread, so the two sides disagree about the length on
  // purpose.
  void OnSerialize(NetworkWriter& w, bool) override { w.WriteInt(42); }
  void OnDeserialize(NetworkReader&, bool) override {}
};

class ObjectState : public ::testing::Test {  // objects with several components
 protected:
  // The server listens before a test body runs, so that objects can be spawned on it.
  ObjectState() : scope(game) {
    NetworkServer::Of(game).Listen(std::make_unique<MemoryServerTransport>(), "", 0);
  }
  // Runs before the members are destroyed, so the shutdown still has its game and scope.
  ~ObjectState() override { NetworkServer::Of(game).Shutdown(); }

  // Components are added in the order of the template arguments, which also gives their index in
  // the payload: with <DerivedLevel, Secret>, DerivedLevel is 0 and Secret is 1.
  template <class... C>
  GameObject& Spawned() {
    GameObject& o = game.scene().CreateObject("thing", nullptr, [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      (g.AddComponent<C>(), ...);
    });
    EXPECT_TRUE(NetworkServer::Of(game).Spawn(o));
    return o;
  }
  // Stands in for the receiving side's object. It takes the same components in the same order as
  // the sender, or the record indexes would point at the wrong ones.
  template <class... C>
  GameObject& Unspawned() {
    return game.scene().CreateObject("copy", nullptr, [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      (g.AddComponent<C>(), ...);
    });
  }
  // Returns the owner's payload. The call is not a plain read: it clears what it wrote, so a
  // second call without new edits gives nothing, and it counts as a send for the send interval.
  static Bytes Dirty(GameObject& o, double now) {
    NetworkWriter owner, observers;
    o.GetComponent<NetworkIdentity>()->SerializeDirty(now, owner, observers);
    return owner.ToVector();
  }
  static Bytes Full(GameObject& o) {
    NetworkWriter owner, observers;
    o.GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
    return owner.ToVector();
  }
  // The reader gets the game's object table so that references in the payload can be resolved. A
  // malformed payload throws NetworkError, while an unknown component is logged and skipped.
  void Apply(GameObject& o, const Bytes& payload, bool initial) {
    NetworkReader r(payload, &game.service<NetworkObjects>());
    o.GetComponent<NetworkIdentity>()->Deserialize(r, initial, game.log());
  }

  // Must be declared before scope, which is built from it and has to be destroyed first.
  Game game;
  Game::Scope scope;
};

// Lowest byte first, so U64(2) is a 2 followed by seven zeros.
Bytes U64(std::uint64_t v) {
  Bytes b;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(ObjectState, ChangeStateWritesTheCollectionMaskThenOneDirtyMaskPerClassLevel) {
  GameObject& o = Spawned<DerivedLevel>();
  // Each byte of the value is different, so a wrong byte order would show.
  o.GetComponent<DerivedLevel>()->gold.set(0x0102030405060708);
  // Bit 1 (gold) set: collection mask 0, base mask and gold, derived mask (same value), nothing more.
  Bytes content = Cat({U64(0), U64(2), {8, 7, 6, 5, 4, 3, 2, 1}, U64(2)});
  // The content is four 8-byte parts, 32 bytes, so the length fits the first of its four bytes and
  // the other three are zero.
  Bytes expected = Cat({{0}, {static_cast<std::uint8_t>(content.size()), 0, 0, 0}, content});
  EXPECT_EQ(Dirty(o, 1.0), expected);
  EXPECT_EQ(Dirty(o, 2.0), Bytes{}) << "nothing dirty after it was sent";
}

TEST_F(ObjectState, LevelWithoutVariablesWritesNoMask) {
  GameObject& o = Spawned<NoOwnVariables>();
  o.GetComponent<NoOwnVariables>()->state.set("DEAD");
  // The string prefix is its length plus one, so "DEAD" is led by 5. The content is 8 + 8 + 6 = 22
  // bytes and ends there, with no third mask.
  Bytes content = Cat({U64(0), U64(1), {5, 0, 'D', 'E', 'A', 'D'}});
  EXPECT_EQ(Dirty(o, 1.0), Cat({{0, static_cast<std::uint8_t>(content.size()), 0, 0, 0}, content}));
}

TEST_F(ObjectState, FullStateHoldsCollectionsThenEveryVariableWithoutMasks) {
  GameObject& a = Spawned<DerivedLevel>();
  GameObject& b = Spawned<DerivedLevel>();
  a.GetComponent<DerivedLevel>()->next.set(b.GetComponent<DerivedLevel>());
  // The net id takes four bytes in the payload. The expected bytes give the upper three as zero,
  // so the id must be below 256.
  std::uint8_t bId = static_cast<std::uint8_t>(b.GetComponent<NetworkIdentity>()->netId());
  Bytes content = {0, 0, 0, 0, 0, 0, 0, 0,  // buffs: count 0, skip 0
                   0, 0, 0, 0, 0, 0, 0, 0,  // cooldowns: count 0, skip 0
                   5, 0, 'I', 'D', 'L', 'E', 0, 0, 0, 0, 0, 0, 0, 0,  // state, gold
                   0, bId, 0, 0, 0};  // tier, next (a net id)
  // The content adds up to 8 + 8 + 14 + 5 = 35 bytes.
  EXPECT_EQ(Full(a), Cat({{0, static_cast<std::uint8_t>(content.size()), 0, 0, 0}, content}));
}

TEST_F(ObjectState, HooksRunAfterAChangedValueIsStoredInFullAndChangeStates) {
  GameObject& server = Spawned<DerivedLevel>();
  GameObject& client = Unspawned<DerivedLevel>();
  auto* c = client.GetComponent<DerivedLevel>();
  std::vector<std::string> seen;
  c->state.onChange([&](const std::string& old, const std::string& now) {
    EXPECT_EQ(c->state.get(), now) << "the hook runs after the value is stored";
    seen.push_back(old + ">" + now);
  });
  // The server still holds "IDLE", the same as the copy's default, so this full state changes
  // nothing.
  Apply(client, Full(server), true);
  EXPECT_TRUE(seen.empty()) << "a value equal to the default runs no hook";
  server.GetComponent<DerivedLevel>()->state.set("MOVING");
  Apply(client, Dirty(server, 1.0), false);
  server.GetComponent<DerivedLevel>()->state.set("DEAD");
  // A later full state is compared with the value the copy has by now, so the hook reports
  // "MOVING" as the old value and not the default.
  Apply(client, Full(server), true);
  EXPECT_EQ(seen, (std::vector<std::string>{"IDLE>MOVING", "MOVING>DEAD"}));
}

TEST_F(ObjectState, EntityReferenceResolvesOnceItsTargetIsHere) {
  GameObject& a = Spawned<DerivedLevel>();
  GameObject& b = Spawned<DerivedLevel>();
  a.GetComponent<DerivedLevel>()->next.set(b.GetComponent<DerivedLevel>());
  EXPECT_EQ(a.GetComponent<DerivedLevel>()->next.get(), b.GetComponent<DerivedLevel>());
  std::uint32_t bId = b.GetComponent<NetworkIdentity>()->netId();
  NetworkServer::Of(game).UnSpawn(b);  // b leaves the table: the reference reads as nothing
  // The reference keeps the net id and looks the object up on reading, so it gives null instead of
  // a stale pointer once the target has left the table.
  EXPECT_EQ(a.GetComponent<DerivedLevel>()->next.get(), nullptr);
  EXPECT_EQ(a.GetComponent<DerivedLevel>()->next.netId(), bId);
}

TEST_F(ObjectState, SendIntervalHoldsBackChangeStates) {
  GameObject& o = Spawned<DerivedLevel>();
  auto* d = o.GetComponent<DerivedLevel>();
  d->syncInterval = 0.5f;
  // Traced: the send at 10.0 starts the interval, 10.2 is only 0.2 later and is held back, and
  // 10.5 is exactly 0.5 later and goes out. The second change stays dirty in between, so it is
  // delayed and not lost.
  d->tier.set(1);
  EXPECT_FALSE(Dirty(o, 10.0).empty());
  d->tier.set(2);
  EXPECT_TRUE(Dirty(o, 10.2).empty()) << "within the interval";
  EXPECT_FALSE(Dirty(o, 10.5).empty());
}

TEST_F(ObjectState, ReceiverSkipsUnknownComponentsAndResumesAfterAShortRead) {
  // ShortReader is component 0 and DerivedLevel is component 1, as the records below count on.
  GameObject& client = Unspawned<ShortReader, DerivedLevel>();
  Bytes payload = Cat({{9, 2, 0, 0, 0, 0xAA, 0xBB},  // component 9 does not exist: skipped
                       {0, 4, 0, 0, 0, 42, 0, 0, 0},  // read by ShortReader, which consumes nothing
                       {1, 0, 0, 0, 0}});             // then an empty change... of DerivedLevel
  // The last record is too short for DerivedLevel's change state: that is malformed.
  EXPECT_THROW(Apply(client, payload, false), NetworkError);
  // The exception came from the last record only. The two log lines show that the first two were
  // worked through, each left by its stated length.
  EXPECT_TRUE(game.log().contains("has no networked component 9"));
  EXPECT_TRUE(game.log().contains("component 0 of copy read 0 of its 4 bytes"));
}

TEST_F(ObjectState, ContentLengthBeyondThePayloadIsMalformed) {
  GameObject& client = Unspawned<DerivedLevel>();
  // In turn: 100 bytes claimed with 1 there, the largest possible length, and a length field cut
  // off after two of its four bytes.
  for (const Bytes& payload : {Bytes{0, 100, 0, 0, 0, 1}, Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0, 1, 0}}) {
    EXPECT_THROW(Apply(client, payload, true), NetworkError);
  }
}

TEST_F(ObjectState, ComponentWhoseStateCannotBeWrittenIsLeftOutWhole) {
  GameObject& o = Spawned<DerivedLevel, NoOwnVariables>();
  // Longer than the writer allows for a string, so writing this component fails partway through.
  o.GetComponent<DerivedLevel>()->state.set(std::string(40000, 'x'));
  Bytes full = Full(o);
  ASSERT_FALSE(full.empty());
  // The first byte of the payload is the first record's component index. A 1 means that nothing of
  // component 0 stayed behind, not even its header.
  EXPECT_EQ(full[0], 1) << "only the second component's record is there";
  EXPECT_TRUE(game.log().contains("State of component 0 of thing not sent: NetworkWriter.Write(string) too long: 40000"));
  EXPECT_TRUE(Dirty(o, 1.0).empty());
  // The bits are cleared although the state was not sent; otherwise the same failure would repeat
  // and be logged at each send.
  EXPECT_EQ(o.GetComponent<DerivedLevel>()->syncVarDirtyBits(), 0u) << "not retried every frame";
  GameObject& copy = Unspawned<DerivedLevel, NoOwnVariables>();
  Apply(copy, full, true);
  // The shortened payload is still well formed, and the component left out of it simply keeps its
  // default on the receiver.
  EXPECT_EQ(copy.GetComponent<DerivedLevel>()->state.get(), "IDLE");
}

TEST_F(ObjectState, OwnerOnlyComponentsStayOutOfTheObserversPayload) {
  class Secret : public NetworkBehaviour {
   public:
    // Set in the constructor, so the mode is in force before the object is spawned.
    Secret() { syncMode = SyncMode::Owner; }
    SyncVar<std::int32_t> value{this, 0};
  };
  // The owner-only component comes last, so the observers' payload should be exactly the front
  // part of the owner's. The comparison below relies on that order.
  GameObject& o = Spawned<DerivedLevel, Secret>();
  NetworkWriter owner, observers;
  o.GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
  // Also makes the later std::equal valid, as it reads as many bytes from the owner's payload as
  // the observers' one has.
  EXPECT_GT(owner.position(), observers.position());
  EXPECT_EQ(owner.data().subspan(0, observers.position()).size(), observers.position());
  EXPECT_TRUE(std::equal(observers.data().begin(), observers.data().end(), owner.data().begin()));
}

}  // namespace
}  // namespace tessera
