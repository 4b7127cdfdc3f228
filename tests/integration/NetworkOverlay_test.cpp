// The network overlay's figures against what the counting transport saw, in a client playing
// against the stand-in server in this process.
#include "ui/NetworkOverlay.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "integration/LoopbackWorld.hpp"
#include "ui/ClientApp.hpp"
#include "ui/CountingClientTransport.hpp"

namespace tessera::test {
namespace {

// A default-constructed iterator marks the end of the stream. A file that cannot be opened reads
// as an empty string, which the JSON parse at the end of the test rejects by throwing.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NetworkOverlayTest, ItsPerSecondFiguresAddUpToWhatTheTransportCountedAndExportAsJson) {
  LoopbackWorld world;
  ClientOptions o;
  o.port = world.port;
  o.account = "counter";
  o.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
  ClientApp client(o);
  ASSERT_TRUE(client.Connect());
  NetworkOverlay* overlay = client.game().scene().FindObjectOfType<NetworkOverlay>();
  ASSERT_NE(overlay, nullptr) << "the shell builds it";
  // Until the tenth sample, then one frame past it so nothing arrives after the last sample.
  for (int i = 0; i < 400 && overlay->samples().size() < 10; ++i) {
    // At most 400 passes of 0.05, 20 seconds of client time, so an overlay that stops sampling
    // fails the size check below instead of looping forever.
    world.Tick();
    client.Tick(0.05);
  }
  ASSERT_TRUE(client.inWorld()) << client.lastError();
  ASSERT_EQ(overlay->samples().size(), 10u);
  std::uint64_t in = 0, out = 0, framesIn = 0;
  double ticks = 0.0;
  // The sums are compared exactly, so they match only if the ten samples together cover all the
  // traffic since the client connected, with nothing missed or counted twice.
  for (const auto& s : overlay->samples()) {
    in += s.bytesIn;
    out += s.bytesOut;
    framesIn += s.framesIn;
    ticks += s.serverTicks;
  }
  const TrafficCounts& seen = client.traffic();
  EXPECT_GT(seen.bytesIn, 0u);
  EXPECT_EQ(in, seen.bytesIn);
  EXPECT_EQ(out, seen.bytesOut);
  EXPECT_EQ(framesIn, seen.framesIn);
  EXPECT_GT(ticks, 0.0) << "server batches were seen";
  // Batches that share a time add one tick between them, so 30 frames may give 30 ticks or fewer.
  EXPECT_LE(ticks, static_cast<double>(framesIn)) << "a tick is at most one new batch time";
  overlay->Toggle();
  EXPECT_TRUE(overlay->shown());
  const auto doc = nlohmann::json::parse(overlay->ToJson());
  ASSERT_EQ(doc["samples"].size(), 10u);
  // Index 9 is the last of ten, so this also checks that the export keeps the order of samples().
  EXPECT_EQ(doc["samples"][9]["bytesInPerSecond"].get<std::uint64_t>(), overlay->samples().back().bytesIn);
  // The process id keeps test processes running side by side from writing the same file.
  const auto file = std::filesystem::path(::testing::TempDir()) / ("overlay_" + std::to_string(getpid()) + ".json");
  ASSERT_TRUE(overlay->Export(file, nullptr));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["kind"], "tessera-network-figures");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tessera::test
