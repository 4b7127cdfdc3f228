#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

class SqlConnection;

// Which server serves an account right now, for servers sharing one database. A lease expires
// unless its server renews it, so a server that dies (even by SIGKILL) frees its accounts once
// its leases run out, and no other server can let the same character in meanwhile. Times are
// Unix seconds of the servers' clocks, which therefore have to agree.
class LeaseStore {
 public:
  explicit LeaseStore(SqlConnection& db) : db_(db) {}

  // Takes (or keeps) the account for `server` until `expires`. Empty when taken; otherwise the
  // name of the server whose unexpired lease holds it.
  std::optional<std::string> take(std::int64_t accountId, std::string_view server, std::int64_t now,
                                  std::int64_t expires);
  // Renews every lease of `server` and returns the accounts it still holds, so a server that
  // lost one (it stalled past its lease and another server took the account) can let go of it.
  std::vector<std::int64_t> renew(std::string_view server, std::int64_t expires);
  void release(std::int64_t accountId, std::string_view server);
  // A server that starts takes back what its earlier run held: that process is gone.
  int releaseAll(std::string_view server);
  // The holder of an unexpired lease, if any.
  std::optional<std::string> holder(std::int64_t accountId, std::int64_t now);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
