#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <pwd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/PostgresConnection.hpp"

namespace tessera::test {

// A throw-away PostgreSQL cluster of this process: initdb in a fresh temporary folder, listening
// on a Unix socket in that folder only (no TCP port), stopped and removed when the process ends.
// PostgreSQL refuses to run as root, so under root the cluster belongs to "nobody". A watchdog
// removes the cluster too when the process dies without cleaning up (a crash, a timeout).
// Missing server binaries are an error with the package to install, never a silent skip.
class PostgresCluster {
 public:
  // The server binaries: $TESSERA_POSTGRES_BIN, else the newest /usr/lib/postgresql/<n>/bin.
  static std::filesystem::path BinDir() {
    if (const char* env = std::getenv("TESSERA_POSTGRES_BIN"); env != nullptr && *env != '\0') return env;
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
    }
    if (found.empty()) {
      throw std::runtime_error(
          "the PostgreSQL server binaries (initdb, pg_ctl) are not installed: install the Debian package "
          "'postgresql' (it is in scripts/packages.txt; ./run installs it)");
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.back();
  }

  static PostgresCluster& Shared() {
    static PostgresCluster cluster;
    return cluster;
  }

  // `durable`: fsync on, as a real database runs (for measurements); tests do without.
  explicit PostgresCluster(bool durable = false) : bin_(BinDir()) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("tessera-pg-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    asRoot_ = ::geteuid() == 0;
    if (asRoot_) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) throw std::runtime_error("no user 'nobody' to run the PostgreSQL test cluster as");
      if (::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) throw std::runtime_error("cannot chown " + dir_.string());
    }
    startWatchdog();
    run({(bin_ / "initdb").string(), "-D", data().string(), "-A", "trust", "-U", "tessera", "-E", "UTF8", "--locale=C",
         "--no-sync"},
        "initdb");
    // Tests run fast and throw-away without fsync: a killed client process still finds exactly what
    // committed, only a power cut would not.
    std::string options = "-k " + dir_.string() + " -c listen_addresses='' -c max_connections=200" +
                          (durable ? "" : " -c fsync=off");
    run({(bin_ / "pg_ctl").string(), "-D", data().string(), "-o", options, "-l", (dir_ / "server.log").string(), "-w",
         "-t", "120", "start"},
        "pg_ctl start");
    started_ = true;
  }

  ~PostgresCluster() {
    if (started_) {
      try {
        run({(bin_ / "pg_ctl").string(), "-D", data().string(), "-m", "immediate", "-w", "stop"}, "pg_ctl stop");
      } catch (...) {
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The URL of a database of this cluster, as --database takes it.
  std::string url(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + dir_.string() + "&user=tessera";
  }

  // A fresh, empty database; its name.
  std::string createDatabase() {
    std::lock_guard lock(mutex_);
    std::string name = "t" + std::to_string(++databases_);
    admin().script("CREATE DATABASE " + name);
    return name;
  }

  void dropDatabase(const std::string& name) {
    std::lock_guard lock(mutex_);
    admin().script("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path data() const { return dir_ / "data"; }

  SqlConnection& admin() {
    if (!admin_) admin_ = std::make_unique<PostgresConnection>(url("postgres"));
    return *admin_;
  }

  // Runs a server program (as "nobody" under root) with its output in a log of the cluster.
  void run(std::vector<std::string> args, const std::string& what) {
    if (asRoot_) args.insert(args.begin(), {"runuser", "-u", "nobody", "--"});
    std::string log = (dir_ / (what.substr(0, what.find(' ')) + ".out")).string();
    pid_t pid = ::fork();
    if (pid == 0) {
      int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream in(log);
      std::stringstream text;
      text << in.rdbuf();
      throw std::runtime_error(what + " of the PostgreSQL test cluster failed:\n" + text.str());
    }
  }

  // A detached shell that waits for this process to end and then removes what is left.
  void startWatchdog() {
    std::string sudo = asRoot_ ? "runuser -u nobody -- " : "";
    std::string script = "while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " + sudo +
                         (bin_ / "pg_ctl").string() + " -D " + data().string() + " -m immediate stop; rm -rf " +
                         dir_.string();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::fork() == 0) {
        ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);  // the grandchild lives on, adopted by init
  }

  std::filesystem::path bin_;
  std::filesystem::path dir_;
  bool asRoot_ = false;
  bool started_ = false;
  std::mutex mutex_;
  int databases_ = 0;
  std::unique_ptr<SqlConnection> admin_;
};

}  // namespace tessera::test
