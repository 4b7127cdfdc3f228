// The client binaries, started as processes against the stand-in server on a loopback port.
#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "integration/LoopbackWorld.hpp"

namespace tessera::test {
namespace {

const std::string kApps = std::string(TESSERA_BINARY_DIR) + "/apps/";

// exitCode stays -1 for a program that a signal ended, as happens to one killed at the limit, and
// 127 means the program could not be started. output holds stdout and stderr together, in the
// order they were written.
struct Finished {
  int exitCode = -1;
  std::string output;
};

// Runs the program with its output in a file while the server ticks; kills it (by its pid)
// past the limit.
Finished RunWhileServing(LoopbackWorld& world, std::vector<std::string> args, double limitSeconds) {
  // The pid of the test process keeps test processes that run side by side out of each other's
  // file. Runs within one process share the name, which works because they follow one another and
  // each removes the file when it is done.
  const std::string out = ::testing::TempDir() + "client_binary_" + std::to_string(getpid()) + ".txt";
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    // execv wants a null-terminated array of writable char pointers. They point into args, this
    // function's own copy, which lives until execv replaces the process.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached when execv failed. _exit leaves at once, without running the exit handlers or
    // flushing the stream buffers that the child copied from the test process.
    _exit(127);
  }
  Finished f;
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (true) {
    // The server advances in this very loop, so the check on the child must not block: with a
    // blocking waitpid the client would wait for answers that no tick produces.
    world.Tick(0.05);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // Collects the killed child so that no zombie stays behind, and fills status, where an end
      // by signal makes WIFEXITED false and the exit code -1.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  f.output = s.str();
  std::remove(out.c_str());
  return f;
}

TEST(ClientBinaryTest, TheHeadlessDemoPlaysTheSliceOverTcpAndExitsZero) {
  LoopbackWorld world(LoopbackWorld::Wire::Tcp, /*withRules=*/true);
  // The client's own limit of 30 seconds lies below the 60 given to the helper, which leaves it
  // time to end and print its reason before it would be killed.
  Finished f = RunWhileServing(world, {kApps + "tessera", "--headless", "--demo", "--address", "127.0.0.1", "--port",
                                       std::to_string(world.port), "--time-limit", "30"},
                               60.0);
  EXPECT_EQ(f.exitCode, 0) << f.output;
  EXPECT_NE(f.output.find("Slime is dead"), std::string::npos) << f.output;
  EXPECT_NE(f.output.find("demo complete"), std::string::npos) << f.output;
}

TEST(ClientBinaryTest, TheDemoExitsNonZeroWithTheReasonWhenARuleIsMissing) {
  LoopbackWorld world(LoopbackWorld::Wire::Tcp, /*withRules=*/false);
  Finished f = RunWhileServing(world, {kApps + "tessera", "--headless", "--demo", "--address", "127.0.0.1", "--port",
                                       std::to_string(world.port), "--account", "walker"},
                               60.0);
  // Exactly 1 tells a demo that reported its failure from a program that did not start (127) or
  // was killed (-1).
  EXPECT_EQ(f.exitCode, 1) << f.output;
  EXPECT_NE(f.output.find("demo failed: walk: the server did not move the player"), std::string::npos) << f.output;
}

TEST(ClientBinaryTest, BotsConnectPlayAndReportTheirTraffic) {
  LoopbackWorld world(LoopbackWorld::Wire::Tcp, /*withRules=*/true);
  Finished f = RunWhileServing(world, {kApps + "tessera-bots", "--count", "12", "--duration", "3", "--port",
                                       std::to_string(world.port), "--connect-rate", "50"},
                               60.0);
  EXPECT_EQ(f.exitCode, 0) << f.output;
  EXPECT_NE(f.output.find("bots: 12, connected (entered the world): 12, in the world at the end: 12, errors: 0, still signing in: 0"),
            std::string::npos)
      << f.output;
  EXPECT_NE(f.output.find("frames in: "), std::string::npos) << f.output;
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads the choice back. The
// socket is closed again because the server binds the port itself. The type matters since TCP and
// UDP number their ports separately.
int FreeLoopbackPort(int type) {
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

// The real game server as a child process, stopped by its pid at the end.
class RealServer {
 public:
  // The directory has to exist already: the child's open creates server.txt but no directories.
  // The database and the secrets go there too, so an emptied directory means a server without
  // earlier characters.
  explicit RealServer(const std::filesystem::path& dir) : log_(dir / "server.txt") {
    tcp = FreeLoopbackPort(SOCK_STREAM);
    const int enet = FreeLoopbackPort(SOCK_DGRAM), http = FreeLoopbackPort(SOCK_STREAM);
    std::vector<std::string> args = {kApps + "tessera-server", "--content", std::string(TESSERA_SOURCE_DIR) + "/content",
                                     "--database", (dir / "world.db").string(), "--secrets",
                                     (dir / "secrets.json").string(), "--tcp-port", std::to_string(tcp),
                                     "--enet-port", std::to_string(enet), "--http-port", std::to_string(http)};
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // Waits until the process is really gone, so that the caller can delete the directory
  // afterwards.
  ~RealServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // Polls the log for the ready line. It returns false early when the process has ended, without
  // using up the time, and the caller then shows the log as the reason.
  bool WaitReady(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(" ready: ") != std::string::npos) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string output() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int tcp = 0;

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// The headless demo against the real server binary, `runs` times in a row on one server, each
// run a new character; every run must play the whole slice and exit 0.
void PlayTheDemoAgainstTheRealServer(int runs) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("client_e2e_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The inner scope ends the server before remove_all below deletes the directory holding its
    // log and database.
    RealServer server(dir);
    ASSERT_TRUE(server.WaitReady(60.0)) << server.output();
    LoopbackWorld idle;  // nothing to serve in this process; the helper only needs something to tick
    for (int run = 0; run < runs; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(runs));
      Finished f = RunWhileServing(idle, {kApps + "tessera", "--headless", "--demo", "--address", "127.0.0.1", "--port",
                                          std::to_string(server.tcp), "--account", "demohero" + std::to_string(run),
                                          "--time-limit", "200"},
                                   240.0);
      EXPECT_EQ(f.exitCode, 0) << f.output << "\n" << server.output();
      for (const char* step : {"entered the world as", "walked to", "the server confirmed the target", "is dead",
                               "picked up the loot", "demo complete"}) {
        EXPECT_NE(f.output.find(step), std::string::npos) << step << "\n" << f.output;
      }
      // A failed run ends the series, so the output closes with the run that failed.
      if (::testing::Test::HasFailure()) break;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(ClientBinaryTest, TheDemoPlaysTheWholeSliceAgainstTheRealServer) { PlayTheDemoAgainstTheRealServer(1); }

// Twenty runs in a row (TESSERA_DEMO_RUNS to change it): minutes, so it runs from the CTest
// label "soak" (./run soak), not with the other tests.
TEST(ClientBinaryTest, DISABLED_TheDemoPassesRunAfterRunAgainstTheRealServer) {
  const char* set = std::getenv("TESSERA_DEMO_RUNS");
  // Unset, zero, negative and non-numeric values fall back to 20, since atoi gives 0 for "abc";
  // "5" gives five runs.
  const int runs = set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 20;
  PlayTheDemoAgainstTheRealServer(runs);
}

TEST(ClientBinaryTest, BadOptionsAreRefusedWithoutStarting) {
  LoopbackWorld world;
  // Each list has one thing wrong with it; 70000, for example, is above 65535, the largest port
  // number.
  for (std::vector<std::string> args : {std::vector<std::string>{kApps + "tessera", "--demo"},
                                        {kApps + "tessera", "--headless", "--account", "no spaces allowed"},
                                        {kApps + "tessera", "--headless", "--port", "70000"},
                                        {kApps + "tessera-bots", "--count", "0"}}) {
    Finished f = RunWhileServing(world, args, 20.0);
    EXPECT_NE(f.exitCode, 0) << args.back() << "\n" << f.output;
  }
}

}  // namespace
}  // namespace tessera::test
