// What the frontend spends per frame before the GPU sees anything: ordering the draw list,
// shading sprite variants, and the one-off art generation at start-up.
#include <benchmark/benchmark.h>

#include "frontend/ArtGenerator.hpp"
#include "frontend/DrawList.hpp"
#include "frontend/MaterialShader.hpp"
#include "frontend/SpriteAtlas.hpp"

namespace tessera {
namespace {

void OrderDrawList(benchmark::State& state) {
  DrawList list;
  for (int i = 0; i < state.range(0); ++i) {
    SpriteDraw s;
    s.sortingOrder = -(i * 7919 % 4000);  // depth-sorted entities spread over many orders
    s.position = {static_cast<float>(i % 50), static_cast<float>(i / 50), static_cast<float>(i % 3)};
    list.sprites.push_back(s);
  }
  for (auto _ : state) benchmark::DoNotOptimize(list.Ordered());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OrderDrawList)->Arg(500)->Arg(5000);

void ShadeSpriteVariant(benchmark::State& state) {
  PixelImage sprite = ArtGenerator::Generate("Monsters/Golem")->image;
  MaterialParams params{75.0f, 1.2f, 0.0f};
  for (auto _ : state) benchmark::DoNotOptimize(MaterialShader::Apply(sprite, params));
}
BENCHMARK(ShadeSpriteVariant);

void GenerateAtlas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SpriteAtlas::Generated());
}
BENCHMARK(GenerateAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
