/*
 * Runs built programs as child processes for tests and reads back what they print. Spawn sends a
 * child's standard output and error to one file, and both RunProgram and RealServer rest on it:
 * the first waits for the program to end, the second keeps the pid and polls the log. A test
 * constructs RealServer, calls WaitReady before connecting, and either calls Stop or leaves that
 * to the destructor.
 */
#pragma once
// The real game server and client binaries as child processes on free loopback ports, each
// stopped by its own pid.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tessera::test {

inline const std::string kApps = std::string(TESSERA_BINARY_DIR) + "/apps/";

// Binding to port 0 makes the system pick a free port, which getsockname reads back. The socket is
// closed before returning, so the port is free at that moment but not held for the caller.
inline int FreeLoopbackPort(int type) {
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

// Returns at once with the child's pid, which the caller has to reap with waitpid. args[0] must be
// a path, because execv does not search PATH.
inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    // execv wants writable strings and a null at the end. The pointers in argv point into this
    // copy, so it has to stay alive until the call.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process, which would otherwise run or be written twice.
    _exit(127);
  }
  return pid;
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Finished {
  int exitCode = -1;
  std::string output;
};

// Runs a program to its end (killed past the limit) and returns its exit code and output.
inline Finished RunProgram(const std::vector<std::string>& args, double limitSeconds) {
  const auto out = std::filesystem::path(::testing::TempDir()) / ("program_" + std::to_string(getpid()) + ".txt");
  const pid_t pid = Spawn(args, out);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped and fills in status. The child ended by
      // a signal, so WIFEXITED is false and the exit code reported is -1.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Finished f;
  f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  f.output = ReadAll(out);
  std::filesystem::remove(out);
  return f;
}

// The real game server on the bundled world, with its database in `dir`.
class RealServer {
 public:
  explicit RealServer(const std::filesystem::path& dir) : log_(dir / "server.txt") {
    tcp = FreeLoopbackPort(SOCK_STREAM);
    const int enet = FreeLoopbackPort(SOCK_DGRAM);
    http = FreeLoopbackPort(SOCK_STREAM);
    pid_ = Spawn({kApps + "tessera-server", "--content", std::string(TESSERA_SOURCE_DIR) + "/content", "--database",
                  (dir / "world.db").string(), "--secrets", (dir / "secrets.json").string(), "--tcp-port",
                  std::to_string(tcp), "--enet-port", std::to_string(enet), "--http-port", std::to_string(http)},
                 log_);
  }
  ~RealServer() { Stop(); }
  // Asks the server to close (SIGTERM, as a service manager would) and waits for it.
  void Stop() {
    // Makes a second call do nothing, so a test may stop the server itself before the destructor
    // does. It also keeps -1 away from kill, where it would mean every process the user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  RealServer(const RealServer&) = delete;
  RealServer& operator=(const RealServer&) = delete;

  bool WaitReady(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (output().find(" ready: ") != std::string::npos) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string output() const { return ReadAll(log_); }
  // Where its server list is served.
  std::string listUrl() const { return "http://127.0.0.1:" + std::to_string(http) + "/servers.json"; }
  int tcp = 0;
  int http = 0;

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

}  // namespace tessera::test
