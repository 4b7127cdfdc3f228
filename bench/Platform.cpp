// What one sign-in costs the server and the client: the login proof (PBKDF2, 10000 rounds), the
// identity token check, and reading a server list.
#include <benchmark/benchmark.h>

#include <string>

#include "net/ServerListDocument.hpp"
#include "platform/Crypto.hpp"
#include "platform/IdentityTokenVerifier.hpp"

namespace {

using namespace tessera;

// Times three independent operations, with the token and the list body built once before their
// loops so that only the check or the parse is measured. The token is encoded with the verifier's
// own key, and the list is written by the same class that parses it.
void BM_PasswordProof(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Crypto::PasswordProof("", "TesseraLocalSalt", "player@tessera.local"));
  }
}
BENCHMARK(BM_PasswordProof)->Unit(benchmark::kMillisecond);

void BM_VerifyIdentityToken(benchmark::State& state) {
  const std::string keyHex(64, '5');
  const IdentityTokenVerifier verifier(keyHex);
  // The token's last number lies 600 above the time handed to Verify. Both are constants, so the
  // outcome does not depend on the clock.
  const std::string token =
      IdentityToken{"player@tessera.local", "google", "game", "", 1'800'000'600}.Encode(verifier.key());
  for (auto _ : state) benchmark::DoNotOptimize(verifier.Verify(token, 1'800'000'000));
}
BENCHMARK(BM_VerifyIdentityToken);

void BM_ParseServerList(benchmark::State& state) {
  std::vector<ServerInfo> servers;
  for (int i = 0; i < state.range(0); ++i) {
    servers.push_back({"Server " + std::to_string(i), "host" + std::to_string(i) + ".example.org", "7777", i % 3});
  }
  const std::string body = ServerListDocument::Write(servers);
  for (auto _ : state) benchmark::DoNotOptimize(ServerListDocument::Parse(body));
  // Iterations times body size makes the report show parsing throughput in bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseServerList)->Arg(4)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
