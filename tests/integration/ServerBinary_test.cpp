// Starts the real tessera-server on free loopback ports and talks to it from outside.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/AccountStore.hpp"
#include "server/CharacterStore.hpp"
#include "server/Database.hpp"
#include "server/ServerSchema.hpp"
#include "server/TempDir.hpp"

using namespace tessera;
using namespace std::chrono_literals;

namespace {

const std::string kBinary = std::string(TESSERA_BINARY_DIR) + "/apps/tessera-server";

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

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One server process with its output captured in files of the temp folder.
class ServerProcess {
 public:
  ServerProcess(const TempDir& dir, std::vector<std::string> args) : dir_(dir) {
    args.insert(args.begin(), kBinary);
    args.push_back("--secrets");
    args.push_back(dir.file("config/shared-secrets.json").string());
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      unsetenv("TESSERA_TEST");  // the server's log lines are part of what is checked
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kBinary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit code, or -1 when it has not ended within the wait (it is then killed).
  int waitForExit(std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  void signal(int sig) { kill(pid_, sig); }
  std::string output() const { return ReadFile(dir_.file("stdout.txt")) + ReadFile(dir_.file("stderr.txt")); }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

httplib::Result FetchList(int port, std::chrono::seconds limit) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1);
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto res = client.Get("/servers.json");
    if (res || std::chrono::steady_clock::now() > until) return res;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace

TEST(ServerBinary, ServesTheListAndStopsCleanlyOnEachSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    int http = FreeLoopbackPort(SOCK_STREAM), tcp = FreeLoopbackPort(SOCK_STREAM), enet = FreeLoopbackPort(SOCK_DGRAM);
    auto db = dir.file("data/tessera.db");
    ServerProcess server(dir, {"--http-port", std::to_string(http), "--tcp-port", std::to_string(tcp), "--enet-port",
                               std::to_string(enet), "--database", db.string(), "--name", "End to end",
                               "--content", std::string(TESSERA_SOURCE_DIR) + "/content"});
    auto res = FetchList(http, 30s);
    ASSERT_TRUE(res) << server.output();
    EXPECT_EQ(res->status, 200);
    auto doc = nlohmann::json::parse(res->body);
    EXPECT_EQ(doc, (nlohmann::json{{"server", {{{"name", "End to end"}, {"ip", "127.0.0.1"},
                                                {"port", std::to_string(tcp)}, {"restriction", "0"}}}}}));

    server.signal(sig);
    EXPECT_EQ(server.waitForExit(30s), 0) << server.output();
    EXPECT_THAT(server.output(), ::testing::HasSubstr("Server stopped after"));
    Database reopened(db, ServerSchema::Migrations());
    EXPECT_EQ(reopened.schemaVersion(), static_cast<int>(ServerSchema::Migrations().size()));
  }
}

TEST(ServerBinary, RefusesToStartWithoutAUsableMapOrSettings) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("empty"));
  {
    ServerProcess server(dir, {"--http-port", "0", "--database", dir.file("a.db").string(), "--content",
                               dir.file("empty").string()});
    EXPECT_EQ(server.waitForExit(30s), 1);
    EXPECT_THAT(server.output(), ::testing::HasSubstr("world.tmj"));
  }
  std::ofstream(dir.file("bad.json")) << R"({"httpPort": "eighty"})";
  {
    ServerProcess server(dir, {"--config", dir.file("bad.json").string(), "--database", dir.file("a.db").string()});
    EXPECT_EQ(server.waitForExit(30s), 2);
    EXPECT_THAT(server.output(), ::testing::HasSubstr("\"httpPort\" must be a port"));
  }
}

TEST(ServerBinary, RestartsOnItsDatabaseAfterSigkill) {
  TempDir dir;
  auto db = dir.file("tessera.db");
  int http = FreeLoopbackPort(SOCK_STREAM);
  std::vector<std::string> args = {"--http-port", std::to_string(http), "--database", db.string()};
  {
    ServerProcess server(dir, args);
    ASSERT_TRUE(FetchList(http, 30s)) << server.output();
    // Another writer on the same file while the server runs: WAL lets both in.
    Database side(db, ServerSchema::Migrations());
    AccountStore accounts(side);
    CharacterStore characters(side);
    auto account = accounts.create("survivor", AccountKind::Guest, 1);
    ASSERT_TRUE(account);
    auto hero = characters.create(account->id, "Survivor", 1);
    hero->gold = 123456;
    ASSERT_TRUE(characters.save(*hero, 2));
    server.signal(SIGKILL);
    EXPECT_EQ(server.waitForExit(30s), 128 + SIGKILL);
  }
  ServerProcess restarted(dir, args);
  ASSERT_TRUE(FetchList(http, 30s)) << restarted.output();
  restarted.signal(SIGTERM);
  EXPECT_EQ(restarted.waitForExit(30s), 0) << restarted.output();
  Database check(db, ServerSchema::Migrations());
  auto ok = check.prepare("PRAGMA integrity_check");
  ASSERT_TRUE(ok.step());
  EXPECT_EQ(ok.text(0), "ok");
  CharacterStore characters(check);
  auto hero = characters.loadByName("Survivor");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->gold, 123456);
}
