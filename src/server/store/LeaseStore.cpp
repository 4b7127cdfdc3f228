/*
 * Keeps one row per account in account_leases, and lets the conditions inside each statement
 * decide who owns it. A server takes an account, renews all its leases together, and releases them
 * singly or at once. A row past its expiry stays in the table but no longer counts as held.
 */
#include "server/store/LeaseStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

std::optional<std::string> LeaseStore::take(std::int64_t accountId, std::string_view server, std::int64_t now,
                                            std::int64_t expires) {
  // One statement: of two servers taking the same account at once, one inserts and the other
  // finds a row whose lease has not run out and changes nothing.
  SqlRows taken = db_.query(
      "INSERT INTO account_leases (account_id, server, expires) VALUES (?, ?, ?) "
      "ON CONFLICT (account_id) DO UPDATE SET server = excluded.server, expires = excluded.expires "
      "WHERE account_leases.expires <= ? OR account_leases.server = excluded.server RETURNING account_id",
      {accountId, server, expires, now});
  // A row comes back only if the insert or the update happened, which means the lease is ours.
  if (!taken.empty()) return std::nullopt;
  auto other = holder(accountId, now);
  // The blocking lease may end between the two statements; the empty string then still says "not
  // taken", with no server to name.
  return other ? other : std::optional<std::string>(std::string());
}

std::vector<std::int64_t> LeaseStore::renew(std::string_view server, std::int64_t expires) {
  // Expiry is not tested, so a lease that ran out but that nobody else took is revived.
  SqlRows rows = db_.query("UPDATE account_leases SET expires = ? WHERE server = ? RETURNING account_id", {expires, server});
  std::vector<std::int64_t> held;
  for (std::size_t i = 0; i < rows.size(); ++i) held.push_back(rows.int64(i, 0));
  return held;
}

void LeaseStore::release(std::int64_t accountId, std::string_view server) {
  // The server condition protects the new holder's lease when a server that lost the account
  // releases it late.
  db_.query("DELETE FROM account_leases WHERE account_id = ? AND server = ?", {accountId, server});
}

int LeaseStore::releaseAll(std::string_view server) {
  return static_cast<int>(db_.query("DELETE FROM account_leases WHERE server = ?", {server}).affected);
}

std::optional<std::string> LeaseStore::holder(std::int64_t accountId, std::int64_t now) {
  // Strictly later than now, the counterpart of `<=` in `take`: a lease expiring at 100 is free at
  // 100.
  SqlRows rows = db_.query("SELECT server FROM account_leases WHERE account_id = ? AND expires > ?", {accountId, now});
  if (rows.empty()) return std::nullopt;
  return rows.text(0, 0);
}

}  // namespace tessera
