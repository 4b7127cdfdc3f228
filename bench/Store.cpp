// The stores on both backends: a character saved whole (a logout, a pick-up), a two-player
// settlement (a trade), the periodic save of everyone online (place and progress) and a load.
// SQLite runs on a file with synchronous=FULL; PostgreSQL on a throw-away local cluster of its own
// over a Unix socket, with fsync on. items_per_second is saves per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "server/store/PostgresCluster.hpp"
#include "server/store/Store.hpp"

using namespace tessera;

namespace {

// Runs the same four benchmarks on either backend, chosen by the benchmark's argument. Location
// turns that argument into a fresh place to store data, and Characters opens it and fills it with
// accounts and records. The writing loops change the records in memory and hand them back to the
// store, each time with a timestamp one higher than the last.
enum Backend : int { kSqlite = 0, kPostgres = 1 };

// The cluster is a function-local static: it starts on the first PostgreSQL call, and later calls
// only add a new database to it. For SQLite the counter gives each call its own directory, ending
// in -1, then -2, because the library may call one benchmark function several times while it
// settles the iteration count.
std::string Location(int backend) {
  if (backend == kPostgres) {
    static test::PostgresCluster cluster(true);
    return cluster.url(cluster.createDatabase());
  }
  static int files = 0;
  auto path = std::filesystem::temp_directory_path() /
              ("tessera-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++files) + "/store.db");
  return path.string();
}

struct Characters {
  // Must stay declared before store: members are initialised in declaration order, and Store::Open
  // reads this one.
  std::string location;
  std::unique_ptr<Store> store;
  std::vector<CharacterRecord> records;

  Characters(int backend, int count) : location(Location(backend)), store(Store::Open(location)) {
    for (int i = 0; i < count; ++i) {
      auto account = store->accounts().create("bench" + std::to_string(i), AccountKind::Guest, 0);
      CharacterRecord r = *store->characters().create(account->id, "Hero" + std::to_string(i), 0);
      r.equipment.assign(9, StoredItemSlot{12345, 1, 10, 2, true, 1, 500});
      r.inventory.assign(40, StoredItemSlot{777, 5, 1, 0, false, 0, 20});
      r.cooldowns = {{1, 2.5}, {2, 0.5}, {3, 10.0}};
      records.push_back(r);
    }
  }
  // Closes the store first, then deletes the whole parent directory, which Location made unique to
  // this file. A PostgreSQL database is not dropped here.
  ~Characters() {
    store.reset();
    if (!Store::IsPostgresUrl(location)) std::filesystem::remove_all(std::filesystem::path(location).parent_path());
  }
  // The pointers refer into records and hold only while that vector is not resized, which happens
  // in the constructor alone.
  std::vector<CharacterRecord*> all() {
    std::vector<CharacterRecord*> pointers;
    for (CharacterRecord& r : records) pointers.push_back(&r);
    return pointers;
  }
};

void Label(benchmark::State& state) { state.SetLabel(state.range(0) == kPostgres ? "postgresql" : "sqlite"); }

}  // namespace

static void BM_SaveOneCharacterWhole(benchmark::State& state) {
  Characters c(static_cast<int>(state.range(0)), 1);
  std::int64_t now = 1;
  for (auto _ : state) {
    c.records[0].gold = now;
    benchmark::DoNotOptimize(c.store->characters().save(c.records[0], ++now));
  }
  state.SetItemsProcessed(state.iterations());
  Label(state);
}

static void BM_SettleTwoPlayers(benchmark::State& state) {
  Characters c(static_cast<int>(state.range(0)), 2);
  std::int64_t now = 1;
  for (auto _ : state) {
    // The buyer's gold goes to the seller, a potion the other way.
    c.records[0].gold = 1000 - (now % 2);
    // With now at 1 the two hold 999 and 1 gold, with now at 2 they hold 1000 and 0. One coin goes
    // back and forth, both records change on each pass, and the sum stays 1000.
    c.records[1].gold = now % 2;
    Settlement trade;
    trade.characters = {&c.records[0], &c.records[1]};
    benchmark::DoNotOptimize(c.store->settle(trade, ++now));
  }
  state.SetItemsProcessed(state.iterations());
  Label(state);
}

static void BM_PeriodicSaveOf100Online(benchmark::State& state) {
  Characters c(static_cast<int>(state.range(0)), 100);
  std::vector<CharacterRecord*> all = c.all();
  std::int64_t now = 1;
  for (auto _ : state) {
    for (CharacterRecord* r : all) r->positionX += 1.0f;
    benchmark::DoNotOptimize(c.store->characters().saveProgress(all, ++now));
  }
  // The factor must match the count given to Characters above, since one iteration saves that many
  // records.
  state.SetItemsProcessed(state.iterations() * 100);
  Label(state);
}

static void BM_LoadOneCharacter(benchmark::State& state) {
  Characters c(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(c.store->characters().load(c.records[0].id));
  state.SetItemsProcessed(state.iterations());
  Label(state);
}

// Wall-clock time is used because a save also waits for the disk or for the database's own
// process, and this process's CPU time would leave that out.
BENCHMARK(BM_SaveOneCharacterWhole)->Arg(kSqlite)->Arg(kPostgres)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettleTwoPlayers)->Arg(kSqlite)->Arg(kPostgres)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodicSaveOf100Online)->Arg(kSqlite)->Arg(kPostgres)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOneCharacter)->Arg(kSqlite)->Arg(kPostgres)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
