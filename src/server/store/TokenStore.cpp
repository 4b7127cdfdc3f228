#include "server/store/TokenStore.hpp"

#include "server/ServerCrypto.hpp"
#include "server/store/SqlConnection.hpp"
#include "server/store/SqlTransaction.hpp"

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
  SqlTransaction tx(db_);
  db_.query("INSERT INTO tokens (hash, account_id, created, expires) VALUES (?, ?, ?, ?)",
            {ServerCrypto::Sha256(issued.token), accountId, now, issued.expires});
  db_.query(
      "DELETE FROM tokens WHERE account_id = ? AND hash NOT IN "
      "(SELECT hash FROM tokens WHERE account_id = ? ORDER BY created DESC, hash DESC LIMIT ?)",
      {accountId, accountId, kMaxPerAccount});
  tx.commit();
  return issued;
}

IssuedToken TokenStore::issue(std::int64_t accountId, std::int64_t now, std::int64_t lifetime) {
  return insert(accountId, now, lifetime);
}

std::optional<std::int64_t> TokenStore::check(std::string_view token, std::int64_t now) {
  if (!IsWellFormed(token)) return std::nullopt;
  SqlRows rows = db_.query("SELECT account_id FROM tokens WHERE hash = ? AND expires > ?", {ServerCrypto::Sha256(token), now});
  if (rows.empty()) return std::nullopt;
  return rows.int64(0, 0);
}

std::optional<IssuedToken> TokenStore::rotate(std::string_view token, std::int64_t now, std::int64_t lifetime) {
  if (!IsWellFormed(token)) return std::nullopt;
  SqlTransaction tx(db_);
  // Deleting is the check: of two servers rotating the same token at once, only one deletes it.
  SqlRows spent = db_.query("DELETE FROM tokens WHERE hash = ? AND expires > ? RETURNING account_id",
                            {ServerCrypto::Sha256(token), now});
  if (spent.empty()) return std::nullopt;
  IssuedToken next = insert(spent.int64(0, 0), now, lifetime);
  tx.commit();
  return next;
}

bool TokenStore::revoke(std::string_view token) {
  if (!IsWellFormed(token)) return false;
  return db_.query("DELETE FROM tokens WHERE hash = ?", {ServerCrypto::Sha256(token)}).affected > 0;
}

int TokenStore::revokeAll(std::int64_t accountId) {
  return static_cast<int>(db_.query("DELETE FROM tokens WHERE account_id = ?", {accountId}).affected);
}

int TokenStore::purgeExpired(std::int64_t now) {
  return static_cast<int>(db_.query("DELETE FROM tokens WHERE expires <= ?", {now}).affected);
}

}  // namespace tessera
