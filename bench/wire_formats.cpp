// Encoding and decoding of ItemSlot records and of a player-sized spawn payload, each next to
// a memcpy of the same bytes; the "x_memcpy" counter is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "engine/Game.hpp"
#include "net/GameSerializers.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"

using namespace tessera;
using WallClock = std::chrono::steady_clock;

namespace {

ItemSlot SampleSlot(int i) {
  ItemSlot slot;
  slot.item.hash = 1000 + i;
  slot.item.level = static_cast<std::uint32_t>(i);
  slot.item.rarety = static_cast<std::uint8_t>(i % 5);
  slot.item.sellPrice = 12345 * i;
  slot.amount = i % 20;
  return slot;
}

template <class Encode>
void ReportAgainstMemcpy(benchmark::State& state, std::size_t bytes, Encode&& work) {
  std::vector<std::uint8_t> source(bytes, 7), target(bytes);
  double workSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    auto t0 = WallClock::now();
    work();
    auto t1 = WallClock::now();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    auto t2 = WallClock::now();
    workSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["x_memcpy"] = copySeconds > 0 ? workSeconds / copySeconds : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ItemSlotEncode(benchmark::State& state) {
  GameSerializers::Register();
  std::vector<ItemSlot> slots;
  for (int i = 0; i < 100; ++i) slots.push_back(SampleSlot(i));
  NetworkWriter w;
  ReportAgainstMemcpy(state, 100 * 23, [&] {
    w.Reset();
    for (const ItemSlot& s : slots) w.Write(s);
    benchmark::DoNotOptimize(w.data().data());
  });
}
BENCHMARK(BM_ItemSlotEncode);

void BM_ItemSlotDecode(benchmark::State& state) {
  GameSerializers::Register();
  NetworkWriter w;
  for (int i = 0; i < 100; ++i) w.Write(SampleSlot(i));
  std::vector<std::uint8_t> bytes = w.ToVector();
  ReportAgainstMemcpy(state, bytes.size(), [&] {
    NetworkReader r(bytes);
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(r.Read<ItemSlot>());
  });
}
BENCHMARK(BM_ItemSlotDecode);

// Shaped like a player: the entity's variables, a second class level, and its lists.
class BenchPlayer : public NetworkBehaviour {
 public:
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
  Game::Scope scope{game};
  GameObject* server = nullptr;
  GameObject* client = nullptr;
  SpawnFixture() {
    GameSerializers::Register();
    NetworkServer::Of(game).Listen(std::make_unique<MemoryServerTransport>(), "", 0);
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
  ~SpawnFixture() { NetworkServer::Of(game).Shutdown(); }
};

void BM_PlayerSpawnPayloadEncode(benchmark::State& state) {
  SpawnFixture f;
  NetworkWriter owner, observers;
  f.server->GetComponent<NetworkIdentity>()->SerializeAll(owner, observers);
  std::size_t size = owner.position();
  ReportAgainstMemcpy(state, size, [&] {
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
  ReportAgainstMemcpy(state, bytes.size(), [&] {
    NetworkReader r(bytes);
    f.client->GetComponent<NetworkIdentity>()->Deserialize(r, true, f.game.log());
  });
}
BENCHMARK(BM_PlayerSpawnPayloadDecode);

}  // namespace

BENCHMARK_MAIN();
