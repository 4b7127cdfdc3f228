/*
 * Keeps the accounts table: creates accounts, finds them by name or id, and changes single
 * columns. Names are checked before they reach a query, by a rule that depends on the kind of
 * account. Lookups share one column list and one row reader, and the setters share updateOne,
 * whose result tells whether the account exists.
 */
#include "server/AccountStore.hpp"

#include <sqlite3.h>

#include "platform/IdentityTokenVerifier.hpp"
#include "server/Database.hpp"

namespace tessera {

namespace {
// readRow takes the columns by position, so this order and its indices must change together.
constexpr std::string_view kColumns = "id, name, kind, created, last_login, admin_level, banned";
}

bool AccountStore::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kNameMaxLength) return false;
  for (char c : name) {
    // The ranges are plain ASCII, independent of the locale; each byte of a multi-byte UTF-8
    // letter fails them.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool AccountStore::IsValidNameFor(AccountKind kind, std::string_view name) {
  return kind == AccountKind::Identity ? IdentityTokenVerifier::IsValidAccountEmail(name) : IsValidName(name);
}

Account AccountStore::readRow(const Statement& row) {
  Account a;
  a.id = row.int64(0);
  a.name = row.text(1);
  a.kind = static_cast<AccountKind>(row.int32(2));
  a.created = row.int64(3);
  a.lastLogin = row.int64(4);
  a.adminLevel = row.int32(5);
  a.banned = row.int64(6) != 0;
  return a;
}

std::optional<Account> AccountStore::create(std::string_view name, AccountKind kind, std::int64_t now) {
  // A malformed name and a taken one give the same empty result, and nothing is inserted.
  if (!IsValidNameFor(kind, name) || findByName(name)) return std::nullopt;
  auto insert = db_.prepare("INSERT INTO accounts (name, kind, created) VALUES (?, ?, ?)");
  insert.bind(1, name).bind(2, static_cast<std::int64_t>(kind)).bind(3, now);
  insert.run();
  // Reads the row back by the id this connection inserted last, so the columns the INSERT left out
  // come with the table's values. No other insert may come between.
  return findById(sqlite3_last_insert_rowid(db_.handle()));
}

std::optional<Account> AccountStore::findByName(std::string_view name) {
  // The kind is not known here, so a name that fits either rule is looked up; one that fits
  // neither is answered without a query.
  if (!IsValidName(name) && !IsValidNameFor(AccountKind::Identity, name)) return std::nullopt;
  auto query = db_.prepare(std::string("SELECT ") + std::string(kColumns) + " FROM accounts WHERE name = ?");
  query.bind(1, name);
  if (!query.step()) return std::nullopt;
  return readRow(query);
}

std::optional<Account> AccountStore::findById(std::int64_t id) {
  auto query = db_.prepare(std::string("SELECT ") + std::string(kColumns) + " FROM accounts WHERE id = ?");
  query.bind(1, id);
  if (!query.step()) return std::nullopt;
  return readRow(query);
}

bool AccountStore::updateOne(std::string_view sql, std::int64_t id, std::int64_t value) {
  auto update = db_.prepare(sql);
  // The SQL must have the new value as its first placeholder and the id as its second, the reverse
  // of this function's parameters.
  update.bind(1, value).bind(2, id);
  update.run();
  // SQLite counts a matched row even if its value stays the same, so banning a banned account
  // still returns true; an unknown id changes 0 rows and returns false.
  return sqlite3_changes(db_.handle()) == 1;
}

bool AccountStore::recordLogin(std::int64_t id, std::int64_t now) {
  return updateOne("UPDATE accounts SET last_login = ? WHERE id = ?", id, now);
}

bool AccountStore::setAdminLevel(std::int64_t id, int level) {
  // Levels run from 0 to 3; another value is refused before the database is touched.
  if (level < 0 || level > 3) return false;
  return updateOne("UPDATE accounts SET admin_level = ? WHERE id = ?", id, level);
}

bool AccountStore::setBanned(std::int64_t id, bool banned) {
  return updateOne("UPDATE accounts SET banned = ? WHERE id = ?", id, banned ? 1 : 0);
}

}  // namespace tessera
