#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

class SqlConnection;

// A server as the others of its database see it: its entry of the server list, how many play
// on it, and when it last said it was alive.
struct ListedServer {
  std::string name;
  std::string address;
  int port = 0;
  int restriction = 0;
  int population = 0;
  std::int64_t started = 0;
  std::int64_t seen = 0;
  bool operator==(const ListedServer&) const = default;
};

// The servers of one database, each under its unique name: the source of a server list that
// names every map or shard of the world.
class ServerDirectory {
 public:
  explicit ServerDirectory(SqlConnection& db) : db_(db) {}

  // Adds the server or replaces its entry (a restart, a new address).
  void announce(const ListedServer& server);
  // Its population now; false when its entry is gone (then announce again).
  bool heartbeat(std::string_view name, int population, std::int64_t now);
  // The servers seen after `since`, by name.
  std::vector<ListedServer> live(std::int64_t since);
  void withdraw(std::string_view name);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
