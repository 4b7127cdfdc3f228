// Hostile clients against the real tessera-server: each probe is one of the ways a client can
// try to take the server down (memory, sign-in floods, slow HTTP), with the bound it must keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HeadlessClient.hpp"
#include "RawPeer.hpp"
#include "net/AppVersion.hpp"
#include "platform/Crypto.hpp"
#include "server/SignInQueue.hpp"
#include "server/SignInService.hpp"
#include "server/TempDir.hpp"

using namespace tessera;
using tessera::test::RawPeer;
using namespace std::chrono_literals;

namespace {

const std::string kServerBinary = std::string(TESSERA_BINARY_DIR) + "/apps/tessera-server";

int FreePort(int type) {
  int sock = socket(AF_INET, type, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  close(sock);
  return ntohs(addr.sin_port);
}

// The real server on free loopback ports, its output in a file, ended by its pid.
class Server {
 public:
  explicit Server(const TempDir& dir) : log_(dir.file("server.txt")) {
    tcp = static_cast<std::uint16_t>(FreePort(SOCK_STREAM));
    http = FreePort(SOCK_STREAM);
    std::vector<std::string> args = {kServerBinary, "--content", std::string(TESSERA_SOURCE_DIR) + "/content",
                                     "--database", dir.file("world.db").string(), "--secrets",
                                     dir.file("secrets.json").string(), "--tcp-port", std::to_string(tcp),
                                     "--enet-port", std::to_string(FreePort(SOCK_DGRAM)), "--http-port",
                                     std::to_string(http)};
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      // Under the address sanitizer freed memory waits in a quarantine before it is reused or
      // returned; a small one keeps the memory probe about the server, not the sanitizer.
      std::string asan = std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                         ":quarantine_size_mb=8:allocator_release_to_os_interval_ms=200";
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Server() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool WaitReady(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(" ready: ") != std::string::npos) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  std::string output() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Resident memory in MiB, from /proc.
  double rssMiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
  }

  std::uint16_t tcp = 0;
  int http = 0;

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

LoginMsg Guest(const std::string& account, bool rightProof = true) {
  return {"", account, rightProof ? Crypto::PasswordProof("", "TesseraLocalSalt", account) : std::string(40, '0'),
          std::string(AppVersion::kVersion)};
}

class HostileClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.WaitReady(60.0)) << server.output(); }
  TempDir dir;
  Server server{dir};
};

// Floods pings at `peer` for `seconds` without ever reading, sampling the server's memory;
// returns the highest resident size seen.
double FloodPings(RawPeer& peer, const Server& server, std::size_t frameBytes, double seconds) {
  const auto frame = RawPeer::Pings(frameBytes);
  double peak = server.rssMiB();
  std::size_t offset = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto nextSample = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < until) {
    std::vector<std::uint8_t> rest(frame.begin() + static_cast<std::ptrdiff_t>(offset), frame.end());
    long n = peer.SendSome(rest);
    if (n < 0) break;  // dropped
    offset = (offset + static_cast<std::size_t>(n)) % frame.size();
    if (n == 0) std::this_thread::sleep_for(2ms);
    if (std::chrono::steady_clock::now() >= nextSample) {
      peak = std::max(peak, server.rssMiB());
      nextSample += 100ms;
    }
  }
  return std::max(peak, server.rssMiB());
}

TEST_F(HostileClient, OneConnectionCannotMakeTheServerHoldMuchAndItsMemoryReturnsAfterTheDrop) {
  std::this_thread::sleep_for(1s);  // the world settles
  const double baseline = server.rssMiB();
  ASSERT_GT(baseline, 0);

  // Before sign-in a frame may be small, and what one connection may have waiting is smaller.
  {
    RawPeer big(server.tcp);
    ASSERT_TRUE(big.ok());
    big.Send(RawPeer::Pings(200 * 1024));
    big.Read(10.0);
    EXPECT_TRUE(big.answers.closed) << "a large frame before sign-in is refused";
  }
  auto before = std::make_unique<RawPeer>(server.tcp);
  ASSERT_TRUE(before->ok());
  const double peakBefore = FloodPings(*before, server, 30 * 1024, 3.0);

  auto after = std::make_unique<RawPeer>(server.tcp);
  ASSERT_TRUE(after->ok());
  after->Send(RawPeer::Frame([](NetworkWriter& w) { RawPeer::Put(w, Guest("hoarder")); }));
  after->Read(20.0, [](const RawPeer::Answers& a) { return !a.tokens.empty(); });
  ASSERT_EQ(after->answers.tokens.size(), 1u) << server.output();
  const double peakAfter = FloodPings(*after, server, 262142, 4.0);

  // The probe once drove the server from 316 MB to 4.4 GB; now a connection may hold a few MiB.
  constexpr double kBoundMiB = 64;
  EXPECT_LT(peakBefore - baseline, kBoundMiB) << "before sign-in: " << baseline << " -> " << peakBefore << " MiB";
  EXPECT_LT(peakAfter - baseline, kBoundMiB) << "after sign-in: " << baseline << " -> " << peakAfter << " MiB";

  // Dropped (or closed) connections give their memory back.
  before.reset();
  after.reset();
  std::this_thread::sleep_for(100ms);
  double settled = 0;
  for (int i = 0; i < 100; ++i) {
    settled = server.rssMiB();
    if (settled - baseline < 16) break;
    std::this_thread::sleep_for(100ms);
  }
  std::printf("server memory: %.1f MiB at rest, %.1f MiB flooded before sign-in, %.1f MiB after, %.1f MiB once dropped\n",
              baseline, peakBefore, peakAfter, settled);
  EXPECT_LT(settled - baseline, 16) << baseline << " -> " << peakAfter << " -> " << settled << " MiB";
}

// Two flooders send wrong sign-ins as fast as they can while a signed-in client pings and a
// real client plays: the proofs are checked off the game loop and the flooders are cut short.
TEST_F(HostileClient, ASignInFloodIsThrottledAndThePlayersPingsStayPrompt) {
  RawPeer probe(server.tcp);
  ASSERT_TRUE(probe.ok());
  probe.Send(RawPeer::Frame([](NetworkWriter& w) { RawPeer::Put(w, Guest("probe")); }));
  probe.Read(20.0, [](const RawPeer::Answers& a) { return !a.tokens.empty(); });
  ASSERT_EQ(probe.answers.tokens.size(), 1u) << server.output();

  test::HeadlessClient player(test::HeadlessClient::Options{.account = "player"});
  ASSERT_TRUE(player.connect(server.tcp));
  ASSERT_TRUE(test::Eventually([&] { return player.inWorld(); }, [&] { player.tick(); }));

  struct Tally {
    std::atomic<int> proofRefused{0}, throttled{0}, other{0};
  };
  std::atomic<bool> stop{false};
  Tally tallies[2];
  std::vector<std::thread> flooders;
  for (int f = 0; f < 2; ++f) {
    flooders.emplace_back([&, f] {
      const std::string from = "127.0.0." + std::to_string(2 + f);
      for (int i = 0; !stop.load(); ++i) {
        RawPeer p(server.tcp, from.c_str());
        if (!p.ok()) continue;
        p.Send(RawPeer::Frame([&](NetworkWriter& w) { RawPeer::Put(w, Guest("flood" + std::to_string(i), false)); }));
        p.Read(5.0, [](const RawPeer::Answers& a) { return !a.errors.empty(); });
        const std::string text = p.answers.errors.empty() ? "" : p.answers.errors.front();
        if (text == SignInService::kIdentityRefused) ++tallies[f].proofRefused;
        else if (text == SignInQueue::kThrottledAddress) ++tallies[f].throttled;
        else ++tallies[f].other;
      }
    });
  }

  // Four seconds of play: the player ticks, the probe pings four times a second.
  std::vector<double> rtts;
  const auto start = std::chrono::steady_clock::now();
  auto nextPing = start;
  while (std::chrono::steady_clock::now() - start < 4s) {
    player.tick();
    if (std::chrono::steady_clock::now() >= nextPing) {
      const int pongs = probe.answers.pongs;
      const auto sent = std::chrono::steady_clock::now();
      probe.Send(RawPeer::Frame([](NetworkWriter& w) { RawPeer::Put(w, NetworkPingMessage{1.0}); }));
      probe.Read(2.0, [pongs](const RawPeer::Answers& a) { return a.pongs > pongs; });
      rtts.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
      nextPing = sent + 250ms;
    }
    std::this_thread::sleep_for(10ms);
  }
  stop = true;
  for (auto& t : flooders) t.join();

  ASSERT_GE(rtts.size(), 12u);
  std::sort(rtts.begin(), rtts.end());
  const double p99 = rtts[static_cast<std::size_t>(0.99 * static_cast<double>(rtts.size() - 1))];
  std::printf("ping while flooded: median %.1f ms, p99 %.1f ms over %zu pings\n", rtts[rtts.size() / 2], p99, rtts.size());
  // The aim is 100 ms; the bound leaves room for a loaded test machine and the sanitizers. The
  // flood once delayed a ping by 18 s.
  EXPECT_LT(p99, 400.0);
  EXPECT_FALSE(probe.answers.closed);
  EXPECT_TRUE(player.inWorld() && !player.disconnected) << "the real client kept playing";
  for (const Tally& t : tallies) {
    std::printf("flooder: %d proofs refused, %d throttled, %d other answers\n", t.proofRefused.load(), t.throttled.load(),
                t.other.load());
    // The address's failure budget (10, then one per 2 s) lets few proofs be checked at all.
    EXPECT_LE(t.proofRefused.load(), 20);
    EXPECT_GE(t.throttled.load(), 10) << "the flooder was not throttled";
  }
}

// 64 connections, each from its own address, hold half a request open: the list still answers.
TEST_F(HostileClient, SlowHttpClientsDoNotHoldUpTheServerList) {
  std::vector<int> slow;
  for (int i = 1; i <= 64; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    inet_pton(AF_INET, ("127.0.2." + std::to_string(i)).c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    remote.sin_port = htons(static_cast<std::uint16_t>(server.http));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
    const std::string half = "GET /servers.json HTTP/1.1\r\nHost: x\r\n";
    send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  httplib::Client client("127.0.0.1", server.http);
  client.set_connection_timeout(1, 0);
  client.set_read_timeout(1, 0);
  const auto begin = std::chrono::steady_clock::now();
  auto res = client.Get("/servers.json");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(res) << "no answer within 1 s";
  EXPECT_EQ(res->status, 200);
  EXPECT_LT(seconds, 1.0);
  for (int fd : slow) close(fd);
}

}  // namespace
