/*
 * Issues, checks, rotates and revokes account tokens kept in an SQLite table. A row holds the
 * SHA-256 of the token, not its text, so the text is handed out once in IssuedToken and each
 * lookup hashes what the caller presents. The caller passes the current time in, in the same unit
 * as the lifetime.
 */
#include "server/TokenStore.hpp"

#include <sqlite3.h>

#include "server/Database.hpp"
#include "server/ServerCrypto.hpp"
#include "server/Transaction.hpp"

namespace tessera {

bool TokenStore::IsWellFormed(std::string_view token) {
  if (token.size() != kTokenLength) return false;
  for (char c : token) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

IssuedToken TokenStore::insert(std::int64_t accountId, std::int64_t now, std::int64_t lifetime) {
  IssuedToken issued;
  issued.token = ServerCrypto::Base64Url(ServerCrypto::RandomBytes(kTokenBytes));
  issued.accountId = accountId;
  issued.expires = now + lifetime;
  auto stmt = db_.prepare("INSERT INTO tokens (hash, account_id, created, expires) VALUES (?, ?, ?, ?)");
  stmt.bindBlob(1, ServerCrypto::Sha256(issued.token)).bind(2, accountId).bind(3, now).bind(4, issued.expires);
  stmt.run();
  // Keeps the account's newest kMaxPerAccount tokens, counting the one just inserted; rowid breaks
  // ties between equal creation times.
  auto trim = db_.prepare(
      "DELETE FROM tokens WHERE account_id = ? AND rowid NOT IN "
      "(SELECT rowid FROM tokens WHERE account_id = ? ORDER BY created DESC, rowid DESC LIMIT ?)");
  trim.bind(1, accountId).bind(2, accountId).bind(3, kMaxPerAccount).run();
  return issued;
}

IssuedToken TokenStore::issue(std::int64_t accountId, std::int64_t now, std::int64_t lifetime) {
  return insert(accountId, now, lifetime);
}

std::optional<std::int64_t> TokenStore::check(std::string_view token, std::int64_t now) {
  if (!IsWellFormed(token)) return std::nullopt;
  // A token is valid while now is below expires; purgeExpired() deletes at expires <= now, the
  // exact complement.
  auto query = db_.prepare("SELECT account_id FROM tokens WHERE hash = ? AND expires > ?");
  query.bindBlob(1, ServerCrypto::Sha256(token)).bind(2, now);
  if (!query.step()) return std::nullopt;
  return query.int64(0);
}

std::optional<IssuedToken> TokenStore::rotate(std::string_view token, std::int64_t now, std::int64_t lifetime) {
  // Revoking and inserting commit together: if the insert throws, the destructor rolls back and
  // the old token still exists. Transactions do not nest, so a caller must not hold one already.
  Transaction tx(db_);
  auto account = check(token, now);
  if (!account) return std::nullopt;
  revoke(token);
  IssuedToken next = insert(*account, now, lifetime);
  tx.commit();
  return next;
}

bool TokenStore::revoke(std::string_view token) {
  if (!IsWellFormed(token)) return false;
  auto stmt = db_.prepare("DELETE FROM tokens WHERE hash = ?");
  stmt.bindBlob(1, ServerCrypto::Sha256(token));
  stmt.run();
  return sqlite3_changes(db_.handle()) > 0;
}

int TokenStore::revokeAll(std::int64_t accountId) {
  db_.prepare("DELETE FROM tokens WHERE account_id = ?").bind(1, accountId).run();
  return sqlite3_changes(db_.handle());
}

int TokenStore::purgeExpired(std::int64_t now) {
  db_.prepare("DELETE FROM tokens WHERE expires <= ?").bind(1, now).run();
  return sqlite3_changes(db_.handle());
}

}  // namespace tessera
