// The cost of saving characters: one character with a full bag in its own transaction (what a
// logout costs), and what one periodic save of many online characters costs the tick, one
// transaction per character against one for all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "server/store/Store.hpp"

using namespace tessera;

namespace {

// Each benchmark builds its own BenchStore, which creates a guest account and a character per
// requested count in a new database file and keeps the filled records in memory. The loops then
// pass those records, or their ids, to the character store, so the setup stays outside the timed
// part. The file is named after the process id alone, so benchmarks of one process use the same
// path in turn, and each store must be gone before the next one opens.
struct BenchStore {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tessera-bench-" + std::to_string(::getpid()) + ".db");
  std::unique_ptr<tessera::Store> db;
  std::vector<CharacterRecord> characters;

  explicit BenchStore(int count) {
    // A file left behind under this name would already hold the account and character names
    // created below. Removing a path that does not exist is no error.
    std::filesystem::remove(path);
    db = tessera::Store::Open(path.string());
    AccountStore& accounts = db->accounts();
    CharacterStore& store = db->characters();
    for (int i = 0; i < count; ++i) {
      auto account = accounts.create("bench" + std::to_string(i), AccountKind::Guest, 0);
      CharacterRecord r = *store.create(account->id, "Hero" + std::to_string(i), 0);
      r.equipment.assign(9, StoredItemSlot{12345, 1, 10, 2, true, 1, 500});
      r.inventory.assign(40, StoredItemSlot{777, 5, 1, 0, false, 0, 20});
      r.cooldowns = {{1, 2.5}, {2, 0.5}, {3, 10.0}};
      characters.push_back(r);
    }
  }
  ~BenchStore() {
    // The store is closed before its files go. SQLite keeps the -wal and -shm files beside the
    // database in write-ahead mode, so they are removed with it.
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
};

}  // namespace

static void BM_SaveOneCharacter(benchmark::State& state) {
  BenchStore s(1);
  CharacterStore& store = s.db->characters();
  std::int64_t now = 1;
  for (auto _ : state) {
    // The gold differs on each pass: the first saves 1 gold at time 2, the second 2 gold at time
    // 3.
    s.characters[0].gold = now;
    benchmark::DoNotOptimize(store.save(s.characters[0], ++now));
  }
}

static void BM_SaveAllOnline(benchmark::State& state) {
  BenchStore s(static_cast<int>(state.range(0)));
  CharacterStore& store = s.db->characters();
  std::int64_t now = 1;
  for (auto _ : state) {
    ++now;
    for (CharacterRecord& r : s.characters) benchmark::DoNotOptimize(store.save(r, now));
  }
  state.counters["characters"] = static_cast<double>(state.range(0));
}

static void BM_SaveAllOnlineInOneTransaction(benchmark::State& state) {
  BenchStore s(static_cast<int>(state.range(0)));
  CharacterStore& store = s.db->characters();
  std::vector<CharacterRecord*> all;
  // The pointers stay valid because the vector is not resized after the constructor.
  for (CharacterRecord& r : s.characters) all.push_back(&r);
  std::int64_t now = 1;
  for (auto _ : state) benchmark::DoNotOptimize(store.saveMany(all, ++now));
  state.counters["characters"] = static_cast<double>(state.range(0));
}

static void BM_LoadOneCharacter(benchmark::State& state) {
  BenchStore s(1);
  CharacterStore& store = s.db->characters();
  for (auto _ : state) benchmark::DoNotOptimize(store.load(s.characters[0].id));
}

BENCHMARK(BM_SaveOneCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAllOnline)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllOnlineInOneTransaction)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOneCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
