// The range queries of the tile model: the collecting query the skill rules run at range 5,
// and walkability with its prune, on a 4-neighbour grid with a monster on every third cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "world/Entity.hpp"
#include "world/WorldTile.hpp"

namespace tessera {
namespace {

// Times two tile queries on a 32 by 32 grid that Field builds without a server. BenchMonster
// supplies just the overrides the grid needs, with updates that do no work. The range query leaves
// its result in the static WorldTile::entityListInRange, so the loop reads its size from there.
class BenchMonster : public Entity {
 public:
  bool isMonster() const override { return true; }

 protected:
  void UpdateClient() override {}
  std::string UpdateServer() override { return "IDLE"; }
};

struct Field {
  static constexpr int kSide = 32;
  Game game;
  // Declared after game so that it is destroyed before it.
  Game::Scope scope{game};
  std::vector<std::unique_ptr<WorldTile>> tiles;
  Entity* attacker = nullptr;

  Field() {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        auto t = std::make_unique<WorldTile>();
        t->cellX = x;
        t->cellY = y;
        tiles.push_back(std::move(t));
      }
    }
    // Linking needs a second pass, because a tile's right and upper neighbours must exist before
    // their addresses are taken. Border tiles get fewer links.
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        WorldTile& t = at(x, y);
        if (y + 1 < kSide) t.myNeighbours.push_back(&at(x, y + 1));
        if (x > 0) t.myNeighbours.push_back(&at(x - 1, y));
        if (x + 1 < kSide) t.myNeighbours.push_back(&at(x + 1, y));
        if (y > 0) t.myNeighbours.push_back(&at(x, y - 1));
        if ((x + y) % 3 == 0) t.AddEntity(spawn());
      }
    }
    // The attacker is put on no tile, so it is not one of the grid's occupants.
    attacker = &spawn();
  }
  // Tiles lie row by row: (16, 16) is at index 16 * 32 + 16 = 528.
  WorldTile& at(int x, int y) { return *tiles[static_cast<std::size_t>(y * kSide + x)]; }
  Entity& spawn() {
    auto& e = game.scene().CreateObject("monster").AddComponent<BenchMonster>();
    e.setHealth(e.healthMax());
    return e;
  }
};

void BM_CollectInRange(benchmark::State& state) {
  Field field;
  auto range = static_cast<std::uint8_t>(state.range(0));
  WorldTile& centre = field.at(Field::kSide / 2, Field::kSide / 2);
  for (auto _ : state) {
    centre.GetAttackableListEntityInRange(range, field.attacker);
    benchmark::DoNotOptimize(WorldTile::entityListInRange.size());
  }
}
BENCHMARK(BM_CollectInRange)->Arg(1)->Arg(3)->Arg(5);

void BM_IsWalkable(benchmark::State& state) {
  Field field;
  // (3 + 0) % 3 is 0, so a monster stands on this tile.
  WorldTile& occupied = field.at(3, 0);
  for (auto _ : state) benchmark::DoNotOptimize(occupied.isWalkable(false, false));
}
BENCHMARK(BM_IsWalkable);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
