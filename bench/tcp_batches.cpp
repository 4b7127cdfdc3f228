// Batches per second and bytes per second over loopback TCP, client to server, through the
// transports as the frame loop polls them.
#include <benchmark/benchmark.h>

#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"

using namespace tessera;

namespace {

// Opens one loopback connection, then in each iteration sends 64 equal batches and polls both ends
// until the server's data callback has counted them, so the time covers delivery and not just
// queueing.
void BM_TcpLoopbackBatches(benchmark::State& state) {
  const std::size_t batchSize = static_cast<std::size_t>(state.range(0));
  TcpServerTransport server(batchSize);
  std::size_t received = 0;
  server.events.onData = [&](int, std::span<const std::uint8_t>) { ++received; };
  server.Start("127.0.0.1", 0);
  TcpClientTransport client(batchSize);
  bool connected = false;
  client.events.onConnected = [&] { connected = true; };
  client.Connect("127.0.0.1", server.port());
  while (!connected) {
    server.Poll();
    client.Poll();
  }
  std::vector<std::uint8_t> batch(batchSize, 0x5A);
  constexpr std::size_t kPerRound = 64;
  for (auto _ : state) {
    // The count runs on across iterations, so the target is relative: with 128 already received,
    // this round waits for 192.
    std::size_t target = received + kPerRound;
    for (std::size_t i = 0; i < kPerRound; ++i) client.Send(batch);
    while (received < target) {
      client.Poll();
      server.Poll();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPerRound));
  // Adds 4 bytes per batch to the payload: at 1200 bytes a round counts 64 * 1204 = 77,056.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPerRound * (batchSize + 4)));
  client.Disconnect();
  server.Stop();
}
BENCHMARK(BM_TcpLoopbackBatches)->Arg(1200)->Arg(16 * 1024);

}  // namespace

BENCHMARK_MAIN();
