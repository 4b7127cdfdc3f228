/*
 * Lists running servers in a shared table, keyed by name. A server announces itself, refreshes its
 * row by heartbeat and withdraws when it stops; readers judge by the last time seen, so one that
 * stops reporting drops out of `live` while its row remains.
 */
#include "server/store/ServerDirectory.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

void ServerDirectory::announce(const ListedServer& s) {
  db_.query(
      "INSERT INTO servers (name, address, port, restriction, population, started, seen) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (name) DO UPDATE SET address = excluded.address, port = excluded.port, "
      "restriction = excluded.restriction, population = excluded.population, started = excluded.started, "
      "seen = excluded.seen",
      {s.name, s.address, s.port, s.restriction, s.population, s.started, s.seen});
}

bool ServerDirectory::heartbeat(std::string_view name, int population, std::int64_t now) {
  // False means the row is gone; a heartbeat lacks the address and port to recreate it, so that
  // takes `announce`.
  return db_.query("UPDATE servers SET population = ?, seen = ? WHERE name = ?", {population, now, name}).affected == 1;
}

std::vector<ListedServer> ServerDirectory::live(std::int64_t since) {
  // The bound is exclusive: with since 970, a server last seen at 970 is left out and one seen at
  // 971 is listed.
  SqlRows rows = db_.query(
      "SELECT name, address, port, restriction, population, started, seen FROM servers WHERE seen > ? ORDER BY name",
      {since});
  std::vector<ListedServer> servers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    servers.push_back({rows.text(i, 0), rows.text(i, 1), rows.int32(i, 2), rows.int32(i, 3), rows.int32(i, 4),
                       rows.int64(i, 5), rows.int64(i, 6)});
  }
  return servers;
}

void ServerDirectory::withdraw(std::string_view name) { db_.query("DELETE FROM servers WHERE name = ?", {name}); }

}  // namespace tessera
