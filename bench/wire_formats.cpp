// Encoding and decoding of ItemSlot records and of a player-sized spawn payload, each timed in
// the same loop as a memcpy of the same bytes and (for the records) as msgpack-cxx and cereal
// writing and reading the same seven fields. The "x_<peer>" counters are the ratio of our time to
// the peer's: below 1 means faster than the peer.
#include <benchmark/benchmark.h>

// Prepares sample data and buffers first, then passes each encode or decode step as a closure to
// one helper that times it against a copy and any peers. The records reach cereal and msgpack
// through the two adapters below, which must list the same fields in the same order. The spawn
// benchmarks build two objects with the same components, serialize the server's and read the bytes
// into the client's. The macro has to stand before the msgpack include, which then does without
// Boost.
#define MSGPACK_NO_BOOST 1
#include <cereal/archives/binary.hpp>
#include <msgpack.hpp>

#include <chrono>
#include <cstring>
#include <functional>
#include <streambuf>
#include <utility>

#include "engine/Game.hpp"
#include "net/GameSerializers.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {
// cereal finds the record's fields through this free function.
template <class Archive>
void serialize(Archive& a, ItemSlot& s) {
  // One function serves both directions: an output archive reads the fields and an input archive
  // assigns them. This order is therefore the layout, and the slot is non-const even when
  // encoding.
  a(s.item.hash, s.item.linked, s.item.level, s.item.classAttribution, s.item.rarety, s.item.sellPrice, s.amount);
}
}  // namespace tessera

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
namespace adaptor {
template <>
struct pack<tessera::ItemSlot> {
  template <class Stream>
  packer<Stream>& operator()(packer<Stream>& o, const tessera::ItemSlot& s) const {
    // The count must match the seven values packed below and the size that convert checks.
    o.pack_array(7);
    o.pack(s.item.hash);
    o.pack(s.item.linked);
    o.pack(s.item.level);
    o.pack(s.item.classAttribution);
    o.pack(s.item.rarety);
    o.pack(s.item.sellPrice);
    o.pack(s.amount);
    return o;
  }
};
template <>
struct convert<tessera::ItemSlot> {
  const msgpack::object& operator()(const msgpack::object& o, tessera::ItemSlot& s) const {
    // The type is tested first because via is a union whose array member is valid for arrays
    // alone. The size test then covers f[0] to f[6].
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 7) throw msgpack::type_error();
    const msgpack::object* f = o.via.array.ptr;
    // Fields come back in the order they were packed, and as<>() throws when a number does not fit
    // the requested type.
    s.item.hash = f[0].as<std::int32_t>();
    s.item.linked = f[1].as<std::uint8_t>();
    s.item.level = f[2].as<std::uint32_t>();
    s.item.classAttribution = f[3].as<std::uint8_t>();
    s.item.rarety = f[4].as<std::uint8_t>();
    s.item.sellPrice = f[5].as<std::int64_t>();
    s.amount = f[6].as<std::int32_t>();
    return o;
  }
};
}  // namespace adaptor
}
}  // namespace msgpack

using namespace tessera;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr int kSlots = 1000;

// Values vary with i, so msgpack, which shortens small integers, meets several lengths. Slot 7
// gets hash 1007, rarety 2, sellPrice 86,415 and amount 7.
ItemSlot SampleSlot(int i) {
  ItemSlot slot;
  slot.item.hash = 1000 + i;
  slot.item.level = static_cast<std::uint32_t>(i);
  slot.item.rarety = static_cast<std::uint8_t>(i % 5);
  slot.item.sellPrice = 12345 * i;
  slot.amount = i % 20;
  return slot;
}

std::vector<ItemSlot> SampleSlots() {
  std::vector<ItemSlot> slots;
  for (int i = 0; i < kSlots; ++i) slots.push_back(SampleSlot(i));
  return slots;
}

// A fixed memory area as a stream, so cereal pays for its archive and not for a growing string.
class MemoryStreamBuf : public std::streambuf {
 public:
  // Keeps a reference and raw pointers into the vector, which must outlive this object and not be
  // resized while it is in use.
  explicit MemoryStreamBuf(std::vector<char>& area) : area_(area) { Rewind(); }
  // Moves both positions back to the first byte without erasing anything, so one area can be
  // written again or read again. The readable range is the whole area, not just the bytes written.
  void Rewind() {
    setp(area_.data(), area_.data() + area_.size());
    setg(area_.data(), area_.data(), area_.data() + area_.size());
  }

 private:
  std::vector<char>& area_;
};

struct Peer {
  const char* name;
  // Runs once per iteration, so it has to reset whatever state it uses.
  std::function<void()> work;
};

// Times `ours`, a memcpy of `bytes` bytes and each peer in the same loop, and reports the ratio
// of our time to each of theirs as x_memcpy, x_<peer>.
void ReportRatios(benchmark::State& state, std::size_t bytes, const std::function<void()>& ours,
                  const std::vector<Peer>& peers = {}) {
  std::vector<std::uint8_t> source(bytes, 7), target(bytes);
  double oursSeconds = 0, copySeconds = 0;
  std::vector<double> peerSeconds(peers.size(), 0);
  for (auto _ : state) {
    auto t0 = WallClock::now();
    ours();
    auto t1 = WallClock::now();
    std::memcpy(target.data(), source.data(), bytes);
    // Nothing reads the copy, so without these two lines the compiler could drop it.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    auto t2 = WallClock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    // Peers run with the library's clock paused. The time it reports covers ours and the memcpy,
    // while the ratios come from the separate sums.
    state.PauseTiming();
    for (std::size_t i = 0; i < peers.size(); ++i) {
      auto p0 = WallClock::now();
      peers[i].work();
      peerSeconds[i] += std::chrono::duration<double>(WallClock::now() - p0).count();
    }
    state.ResumeTiming();
  }
  // If ours takes 6 ms in total and the copy 2 ms, this reports 3. A copy time of zero gives 0
  // instead of a division by zero.
  state.counters["x_memcpy"] = copySeconds > 0 ? oursSeconds / copySeconds : 0;
  for (std::size_t i = 0; i < peers.size(); ++i) {
    state.counters[std::string("x_") + peers[i].name] = peerSeconds[i] > 0 ? oursSeconds / peerSeconds[i] : 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ItemSlotEncode(benchmark::State& state) {
  GameSerializers::Register();
  std::vector<ItemSlot> slots = SampleSlots();
  NetworkWriter w;
  msgpack::sbuffer packed(64 * kSlots);
  // With the field types convert uses, a record takes 23 bytes in cereal and at most 31 in
  // msgpack, so 64 per slot leaves room for both.
  std::vector<char> area(64 * kSlots);
  MemoryStreamBuf streamBuf(area);
  // The fields take 4 + 1 + 4 + 1 + 1 + 8 + 4 = 23 bytes and the array adds 4, so the memcpy moves
  // 23,004 bytes.
  ReportRatios(
      state, 4 + kSlots * 23,
      [&] {
        w.Reset();
        w.WriteArray(slots);
        benchmark::DoNotOptimize(w.data().data());
      },
      {{"msgpack",
        [&] {
          // Clearing sets the size to zero and keeps the allocation, so repeated runs do not pay
          // for memory again.
          packed.clear();
          msgpack::packer<msgpack::sbuffer> packer(packed);
          for (const ItemSlot& s : slots) packer.pack(s);
          benchmark::DoNotOptimize(packed.data());
        }},
       {"cereal", [&] {
          streamBuf.Rewind();
          std::ostream out(&streamBuf);
          cereal::BinaryOutputArchive archive(out);
          for (ItemSlot& s : slots) archive(s);
          benchmark::DoNotOptimize(area.data());
        }}});
}
BENCHMARK(BM_ItemSlotEncode);

void BM_ItemSlotDecode(benchmark::State& state) {
  GameSerializers::Register();
  std::vector<ItemSlot> slots = SampleSlots();
  NetworkWriter w;
  w.WriteArray(slots);
  std::vector<std::uint8_t> bytes = w.ToVector();
  // The peers' input is written once, outside the loop, and only read while timing.
  msgpack::sbuffer packed;
  {
    msgpack::packer<msgpack::sbuffer> packer(packed);
    for (const ItemSlot& s : slots) packer.pack(s);
  }
  std::vector<char> area(64 * kSlots);
  MemoryStreamBuf streamBuf(area);
  {
    std::ostream out(&streamBuf);
    cereal::BinaryOutputArchive archive(out);
    for (ItemSlot& s : slots) archive(s);
  }
  // Sized up front because the peers' loops read one record per element; their buffers hold
  // records back to back with no count.
  std::vector<ItemSlot> into(kSlots);
  ReportRatios(
      state, bytes.size(),
      [&] {
        NetworkReader r(bytes);
        r.ReadArrayInto(into);
        benchmark::DoNotOptimize(into.data());
      },
      {{"msgpack",
        [&] {
          std::size_t offset = 0;
          for (ItemSlot& s : into) {
            // unpack() moves offset past the record it read, so the next call starts at the
            // following one. The handle owns the memory behind the unpacked array and must live
            // until convert() is done.
            msgpack::object_handle h = msgpack::unpack(packed.data(), packed.size(), offset);
            h.get().convert(s);
          }
          benchmark::DoNotOptimize(into.data());
        }},
       {"cereal", [&] {
          streamBuf.Rewind();
          std::istream in(&streamBuf);
          cereal::BinaryInputArchive archive(in);
          for (ItemSlot& s : into) archive(s);
          benchmark::DoNotOptimize(into.data());
        }}});
}
BENCHMARK(BM_ItemSlotDecode);

// Shaped like a player: the entity's variables, a second class level, and its lists.
class BenchPlayer : public NetworkBehaviour {
 public:
  // SpawnFixture fills the lists and the dictionary but not the single values, so those are
  // serialized with the defaults given here.
  SyncVar<std::string> stateName{this, "IDLE"};
  SyncVar<double> lastCombatTime{this, 0};
  SyncRef<BenchPlayer> target{this};
  SyncVar<bool> adminHide{this, false};
  SyncVar<std::int32_t> level{this, 1};
  SyncVar<std::int32_t> health{this, 1};
  SyncVar<std::uint8_t> healthPct{this, 100};
  SyncVar<std::uint8_t> manaPct{this, 100};
  SyncVar<std::int32_t> mana{this, 1};
  SyncVar<float> speed{this, 1};
  SyncVar<std::int64_t> gold{this, 0};
  SyncList<Buff> buffs{this};
  SyncList<ItemSlot> inventory{this};
  SyncLevel playerLevel_{this};
  SyncVar<std::string> nameShow{this, "somebody"};
  SyncVar<std::string> guild{this, "guild"};
  SyncVar<std::int64_t> coins{this, 0};
  SyncVar<double> reflect{this, -1};
  SyncList<ItemSlot> equipment{this};
  SyncList<ItemVisual> visualEquipment{this};
  SyncList<Skill> skills{this};
  SyncDictionary<std::int32_t, double> itemCooldowns{this};
};

struct SpawnFixture {
  Game game;
  // Declared after game, so it is destroyed before the game it refers to.
  Game::Scope scope{game};
  GameObject* server = nullptr;
  GameObject* client = nullptr;
  SpawnFixture() {
    GameSerializers::Register();
    NetworkServer::Of(game).Listen(std::make_unique<MemoryServerTransport>(), "", 0);
    // Both objects use this one builder, so their components match in type and order. Decoding
    // relies on that, since bytes from the server object are read into the client object.
    auto build = [](GameObject& g) {
      g.AddComponent<NetworkIdentity>();
      g.AddComponent<BenchPlayer>();
    };
    server = &game.scene().CreateObject("server", nullptr, build);
    client = &game.scene().CreateObject("client", nullptr, build);
    auto* p = server->GetComponent<BenchPlayer>();
    for (int i = 0; i < 30; ++i) p->inventory.Add(SampleSlot(i));
    for (int i = 0; i < 10; ++i) p->equipment.Add(SampleSlot(i));
    for (int i = 0; i < 10; ++i) p->visualEquipment.Add(ItemVisual{SampleSlot(i).item});
    for (int i = 0; i < 12; ++i) p->skills.Add(Skill{i, 1.5 * i});
    for (int i = 0; i < 4; ++i) p->buffs.Add(Buff{i, 1, -1, 0});
    for (int i = 0; i < 5; ++i) p->itemCooldowns.Add(i, 2.0 * i);
    NetworkServer::Of(game).Spawn(*server);
  }
  // The destructor body runs before the members are destroyed, so the game still exists during the
  // shutdown.
  ~SpawnFixture() { NetworkServer::Of(game).Shutdown(); }
};

void BM_PlayerSpawnPayloadEncode(benchmark::State& state) {
  SpawnFixture f;
  NetworkWriter owner, observers;
  // A first run outside the loop gives the size for the memcpy. That size is the owner's payload,
  // while the timed call fills the observers' writer as well.
  f.server->GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
  std::size_t size = owner.position();
  ReportRatios(state, size, [&] {
    // Without the resets each iteration would append to the payload of the one before.
    owner.Reset();
    observers.Reset();
    f.server->GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
    benchmark::DoNotOptimize(owner.data().data());
  });
  state.counters["payload_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PlayerSpawnPayloadEncode);

void BM_PlayerSpawnPayloadDecode(benchmark::State& state) {
  SpawnFixture f;
  NetworkWriter owner, observers;
  f.server->GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
  std::vector<std::uint8_t> bytes = owner.ToVector();
  ReportRatios(state, bytes.size(), [&] {
    // A new reader starts at the first byte each time. The client object is kept, so from the
    // second iteration on it decodes into one that already holds these values.
    NetworkReader r(bytes);
    f.client->GetComponent<NetworkIdentity>()->Deserialize(r, true, f.game.log());
  });
}
BENCHMARK(BM_PlayerSpawnPayloadDecode);

}  // namespace

BENCHMARK_MAIN();
