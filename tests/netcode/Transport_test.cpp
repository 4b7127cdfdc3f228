/*
 * Runs the same connection tests over the memory, TCP and ENet transports, then tests parts of the
 * TCP code on their own. Transports report through event callbacks, which are set before Start or
 * Connect so that no early event is missed. The tests drive both ends by polling in turn and wait
 * for an expected event with a bounded number of rounds. The last tests cover start addresses, a
 * socket that fills up, and the splitting of a byte stream into frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "netcode/EnetClientTransport.hpp"
#include "netcode/EnetServerTransport.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpFrameReader.hpp"
#include "netcode/TcpServerTransport.hpp"

namespace tessera {
namespace {

// One transport kind under test: how to make its two ends. The server's maker takes the frame
// limit because tests vary it; the client's limit is fixed in the list of kinds.
struct Pair {
  std::string name;
  std::function<std::unique_ptr<ServerTransport>(std::size_t maxFrame)> server;
  std::function<std::unique_ptr<ClientTransport>()> client;
  // GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
  // bytes of the struct.
  friend void PrintTo(const Pair& p, std::ostream* os) { *os << p.name; }
};

// Keeps a log of events for each end, so a test can compare what happened and in what order. The
// server echoes its data, which lets one send exercise both directions.
class TransportEvents : public ::testing::TestWithParam<Pair> {
 protected:
  void Start(std::size_t serverMaxFrame) {
    server = GetParam().server(serverMaxFrame);
    server->events.onConnected = [this](int id, const std::string&) { serverLog.push_back("connect " + std::to_string(id)); };
    server->events.onData = [this](int id, std::span<const std::uint8_t> f) {
      serverLog.push_back("data " + std::to_string(id) + " " + std::to_string(f.size()));
      server->Send(id, f);  // echo
    };
    server->events.onDisconnected = [this](int id) { serverLog.push_back("disconnect " + std::to_string(id)); };
    server->events.onError = [this](int id, const std::string&) { serverLog.push_back("error " + std::to_string(id)); };
    // Port 0 lets the system pick a free one; the client then asks the server which it was.
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    client = GetParam().client();
    client->events.onConnected = [this] { clientLog.push_back("connect"); };
    client->events.onData = [this](std::span<const std::uint8_t> f) { clientLog.push_back("data " + std::to_string(f.size())); };
    client->events.onDisconnected = [this] { clientLog.push_back("disconnect"); };
    client->events.onError = [this](const std::string&) { clientLog.push_back("error"); };
    ASSERT_TRUE(client->Connect("127.0.0.1", server->port()));
  }
  // Both ends must be polled, since one waits on the other. Gives up after 2000 rounds of at least
  // 1 ms, and asks `done` once more so that an event from the last round still counts.
  bool PollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      server->Poll();
      client->Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  std::unique_ptr<ServerTransport> server;
  std::unique_ptr<ClientTransport> client;
  std::vector<std::string> serverLog, clientLog;
};

TEST_P(TransportEvents, ConnectDataAndDisconnectArriveInOrder) {
  Start(1024);
  ASSERT_TRUE(PollUntil([&] { return Has(clientLog, "connect") && Has(serverLog, "connect 1"); }));
  std::vector<std::uint8_t> frame(300, 7);
  client->Send(frame);
  // The shorter frame marks the end: once its echo is back, both frames have made the round trip,
  // and the logs can be compared whole.
  client->Send(std::vector<std::uint8_t>(5, 1));
  ASSERT_TRUE(PollUntil([&] { return Has(clientLog, "data 5"); }));
  EXPECT_EQ(serverLog, (std::vector<std::string>{"connect 1", "data 1 300", "data 1 5"}));
  EXPECT_EQ(clientLog, (std::vector<std::string>{"connect", "data 300", "data 5"}));
  server->Disconnect(1);
  ASSERT_TRUE(PollUntil([&] { return Has(clientLog, "disconnect") && Has(serverLog, "disconnect 1"); }));
}

TEST_P(TransportEvents, PeerSendingAFrameOverTheLimitIsDisconnected) {
  Start(64);
  ASSERT_TRUE(PollUntil([&] { return Has(clientLog, "connect") && Has(serverLog, "connect 1"); }));
  // One byte over the limit of 64. The server reports an error and closes the connection without
  // handing the frame to onData.
  client->Send(std::vector<std::uint8_t>(65, 1));
  ASSERT_TRUE(PollUntil([&] { return Has(serverLog, "disconnect 1") && Has(clientLog, "disconnect"); }));
  EXPECT_TRUE(Has(serverLog, "error 1"));
  EXPECT_FALSE(Has(serverLog, "data 1 65"));
}

TEST_P(TransportEvents, ConnectingToNothingReportsADisconnect) {
  server = GetParam().server(1024);
  // Started and stopped only to get a port number on which nobody listens any more.
  ASSERT_TRUE(server->Start("127.0.0.1", 0));
  std::uint16_t port = server->port();
  server->Stop();
  client = GetParam().client();
  client->events.onDisconnected = [this] { clientLog.push_back("disconnect"); };
  client->events.onConnected = [this] { clientLog.push_back("connect"); };
  // Connect succeeds even here, because the failure is found later and comes as an event.
  ASSERT_TRUE(client->Connect("127.0.0.1", port));
  // ENet runs over UDP, where a missing listener may show only as silence, so this allows more
  // rounds than PollUntil.
  for (int i = 0; i < 6000 && clientLog.empty(); ++i) {
    client->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(clientLog, std::vector<std::string>{"disconnect"});
}

// The client's limit of 1 MiB is far above the frames used, so the server's limit is the one that
// acts. The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    All, TransportEvents,
    ::testing::Values(Pair{"Memory", [](std::size_t m) { return std::make_unique<MemoryServerTransport>(1200, m); },
                           [] { return std::make_unique<MemoryClientTransport>(1200, 1 << 20); }},
                      Pair{"Tcp", [](std::size_t m) { return std::make_unique<TcpServerTransport>(1200, m); },
                           [] { return std::make_unique<TcpClientTransport>(1200, 1 << 20); }},
                      Pair{"TcpWriterThread", [](std::size_t m) { return std::make_unique<TcpServerTransport>(1200, m, true, 1); },
                           [] { return std::make_unique<TcpClientTransport>(1200, 1 << 20); }},
                      Pair{"Enet", [](std::size_t m) { return std::make_unique<EnetServerTransport>(1200, m); },
                           [] { return std::make_unique<EnetClientTransport>(1200, 1 << 20); }}),
    [](const ::testing::TestParamInfo<Pair>& info) { return info.param.name; });

TEST(TransportStart, ListensOnHostNamesAndRefusesNonsense) {
  TcpServerTransport tcp;
  EXPECT_TRUE(tcp.Start("localhost", 0));
  EXPECT_NE(tcp.port(), 0);
  EnetServerTransport enet;
  EXPECT_TRUE(enet.Start("localhost", 0));
  TcpServerTransport bad;
  // The .invalid ending is reserved and never resolves, so Start has to return false.
  EXPECT_FALSE(bad.Start("no such host.invalid", 0));
}

// More than the sockets hold while the client is not reading: what a full socket leaves over
// goes out later, whole and in order, whether the sends run on the game thread or the writer's;
// a closing peer is let go only once all of it is written.
TEST(TcpServerTransportWrites, AFullSocketKeepsTheRestInOrderUntilThePeerReads) {
  for (bool onThread : {false, true}) {
    SCOPED_TRACE(onThread ? "writer thread" : "game thread");
    // A batch size of 16 KiB and a frame limit of 64 KiB leave room for the 8 KiB frames; only the
    // last two arguments choose between the thread modes.
    TcpServerTransport server(16 * 1024, 64 * 1024, onThread, 1);
    int peer = 0;
    server.events.onConnected = [&](int id, const std::string&) { peer = id; };
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TcpClientTransport client(16 * 1024, 64 * 1024);
    std::vector<std::uint32_t> got;
    bool badFrame = false, closed = false;
    client.events.onData = [&](std::span<const std::uint8_t> f) {
      std::uint32_t n = 0;
      if (f.size() != 8192) badFrame = true;
      if (f.size() >= 4) std::memcpy(&n, f.data(), 4);
      got.push_back(n);
    };
    client.events.onDisconnected = [&] { closed = true; };
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    for (int i = 0; i < 5000 && (peer == 0 || !client.connected()); ++i) {
      server.Poll();
      client.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(peer, 0);
    constexpr std::uint32_t kFrames = 2048;  // 16 MiB: more than loopback sockets take at once
    std::vector<std::uint8_t> frame(8192, 0xAB);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      // The frame's number goes into its first four bytes, and the client reads it back to check
      // the order. The buffer is reused each round, so Send must be done with its contents when it
      // returns.
      std::memcpy(frame.data(), &i, 4);
      server.Send(peer, frame);
      // A flush after 256 frames, which is 2 MiB, so the socket fills up while more is still being
      // sent.
      if (i % 256 == 255) server.Flush();
    }
    server.Flush();
    server.Poll();
    EXPECT_GT(server.pendingBytes(peer), 0u) << "the sockets took everything: the test shows nothing";
    // Asked for while bytes are still pending: the close may reach the client only after the last
    // of the 2048 frames, which the count below checks.
    server.Disconnect(peer);
    for (int i = 0; i < 20000 && !closed; ++i) {
      server.Poll();
      client.Poll();
      if (got.size() < kFrames) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_EQ(got.size(), kFrames);
    EXPECT_FALSE(badFrame);
    // Numbers equal to their positions rule out lost, doubled and swapped frames at once.
    for (std::uint32_t i = 0; i < kFrames; ++i) ASSERT_EQ(got[i], i);
    EXPECT_TRUE(closed);
    server.Stop();
  }
}

TEST(TcpFrameReader, SplitsAStreamFedInPiecesAndRefusesOversizedLengths) {
  TcpFrameReader reader(8);
  std::vector<std::uint8_t> stream;
  TcpFrameReader::AppendFrame(stream, std::vector<std::uint8_t>{1, 2, 3});
  TcpFrameReader::AppendFrame(stream, std::vector<std::uint8_t>{});
  TcpFrameReader::AppendFrame(stream, std::vector<std::uint8_t>(8, 9));
  std::vector<std::size_t> sizes;
  std::string error;
  // One byte at a time, so lengths and bodies are cut at each possible place. The 23 bytes give
  // frames of 3, 0 and 8: an empty frame is delivered too, and one exactly at the limit is
  // accepted.
  for (std::uint8_t b : stream) {
    ASSERT_TRUE(reader.Feed(std::span(&b, 1), [&](std::span<const std::uint8_t> f) { sizes.push_back(f.size()); }, error));
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 0, 8}));
  std::vector<std::uint8_t> tooBig{9, 0, 0, 0};
  // The length alone is enough to refuse; the reader does not wait for the 9 bytes.
  EXPECT_FALSE(reader.Feed(tooBig, [](std::span<const std::uint8_t>) {}, error));
  EXPECT_EQ(error, "frame of 9 bytes is over the limit of 8");
  // An empty frame is valid, yet it is refused here: after a bad length the start of the next
  // frame is unknown, so the reader stays failed.
  EXPECT_FALSE(reader.Feed(std::vector<std::uint8_t>{0, 0, 0, 0}, [](std::span<const std::uint8_t>) {}, error));
}

}  // namespace
}  // namespace tessera
