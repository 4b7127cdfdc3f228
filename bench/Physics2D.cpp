// The 2D queries at world sizes: a line-of-sight ray into a 250-hit buffer over a field of
// colliders, a point test, and one trigger evaluation with monsters' aggro areas.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/BoxCollider2D.hpp"
#include "engine/CircleCollider2D.hpp"
#include "engine/Game.hpp"
#include "engine/Physics2D.hpp"

namespace tessera {
namespace {

// `count` unit boxes on a square field, one per cell, with every tenth one a circle trigger.
void populate(Game& game, int count, bool withTriggers) {
  int side = 1;
  while (side * side < count) ++side;
  for (int i = 0; i < count; ++i) {
    game.scene().CreateObject("c", nullptr, [&](GameObject& o) {
      o.transform().setPosition({static_cast<float>(i % side) + 0.5f, static_cast<float>(i / side) + 0.5f, 0});
      if (withTriggers && i % 10 == 0) {
        auto& aggro = o.AddComponent<CircleCollider2D>();
        aggro.radius = 3;
        aggro.isTrigger = true;
      } else {
        o.AddComponent<BoxCollider2D>().size = {0.8f, 0.8f};
      }
    });
  }
}

void BM_RaycastLineOfSight(benchmark::State& state) {
  Game game;
  populate(game, static_cast<int>(state.range(0)), false);
  std::array<RaycastHit2D, 250> hits{};
  Physics2D& physics = Physics2D::of(game);
  for (auto _ : state) {
    benchmark::DoNotOptimize(physics.Raycast({0.5f, 0.5f}, {1, 1}, 20.0f, hits));
  }
}
BENCHMARK(BM_RaycastLineOfSight)->Arg(100)->Arg(1000)->Arg(5000);

void BM_OverlapPoint(benchmark::State& state) {
  Game game;
  populate(game, static_cast<int>(state.range(0)), false);
  Physics2D& physics = Physics2D::of(game);
  for (auto _ : state) benchmark::DoNotOptimize(physics.OverlapPoint({10.5f, 10.5f}));
}
BENCHMARK(BM_OverlapPoint)->Arg(1000)->Arg(5000);

void BM_UpdateTriggers(benchmark::State& state) {
  Game game;
  populate(game, static_cast<int>(state.range(0)), true);
  Physics2D& physics = Physics2D::of(game);
  for (auto _ : state) physics.UpdateTriggers();
  state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(BM_UpdateTriggers)->Arg(100)->Arg(1000)->Arg(3000);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
