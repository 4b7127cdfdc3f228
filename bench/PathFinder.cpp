// Path searches on the bundled world: a typical walk across a field, the long walk from the
// village to the dungeon's boss, the same walk cut off by the default node budget, and a walk
// among many occupied cells.
#include <benchmark/benchmark.h>

#include "data/ContentPaths.hpp"
#include "server/PathFinder.hpp"
#include "server/WorldMap.hpp"

using namespace tessera;

namespace {

const WorldMap& World() {
  static const WorldMap world = WorldMap::LoadFile(ContentRoot() / "maps" / "world.tmj");
  return world;
}

void Search(benchmark::State& state, Cell from, Cell to, int budget) {
  PathFinder finder(World());
  std::size_t steps = 0;
  int expanded = 0;
  for (auto _ : state) {
    PathResult r = finder.find(from, to, nullptr, budget);
    steps = r.cells.size();
    expanded = r.expanded;
    benchmark::DoNotOptimize(r);
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["expanded"] = expanded;
}

Cell Start() { return World().startPoints().at(0).cell; }

Cell Boss() {
  for (const MapPoint& p : World().monsterSpawns()) {
    if (p.properties.count("boss") != 0) return p.cell;
  }
  return World().monsterSpawns().back().cell;
}

}  // namespace

static void BM_ShortWalk(benchmark::State& state) { Search(state, Start(), World().monsterSpawns().front().cell, 4096); }
static void BM_VillageToBoss(benchmark::State& state) {
  Search(state, Start(), Boss(), 1 << 20);
}
static void BM_FarGoalHitsBudget(benchmark::State& state) {
  // The boss from the start with a budget of 500 nodes: the cost of a search that gives up.
  Search(state, Start(), Boss(), 500);
}
static void BM_BlockedByOccupants(benchmark::State& state) {
  PathFinder finder(World());
  Cell from = Start(), to = World().monsterSpawns().front().cell;
  // A fifth of all cells is taken by someone; the goal is the occupied target itself.
  auto blocked = [](Cell c) {
    auto h = (static_cast<std::uint32_t>(c.x) * 73856093u) ^ (static_cast<std::uint32_t>(c.y) * 19349663u);
    return (h >> 7) % 5 == 0;
  };
  PathResult r;
  for (auto _ : state) {
    r = finder.find(from, to, blocked, 1 << 20, true);
    benchmark::DoNotOptimize(r);
  }
  state.counters["steps"] = static_cast<double>(r.cells.size());
  state.counters["expanded"] = r.expanded;
}

BENCHMARK(BM_ShortWalk);
BENCHMARK(BM_VillageToBoss);
BENCHMARK(BM_FarGoalHitsBudget);
BENCHMARK(BM_BlockedByOccupants);
BENCHMARK_MAIN();
