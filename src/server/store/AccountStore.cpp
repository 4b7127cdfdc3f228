/*
 * Creates, finds and updates rows of the accounts table. Names are checked before they reach a
 * query, lookups share one column list and one row reader, and updates share one helper that
 * reports whether exactly one row changed. An account that is missing or refused shows up as an
 * empty optional or as false.
 */
#include "server/store/AccountStore.hpp"

#include "platform/IdentityTokenVerifier.hpp"
#include "server/store/SqlConnection.hpp"

namespace tessera {

namespace {
// readRow takes the columns by number, so their order here must match it. The text ends in WHERE
// for findWhere to add its condition.
constexpr std::string_view kSelect = "SELECT id, name, kind, created, last_login, admin_level, banned FROM accounts WHERE ";
}

bool AccountStore::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kNameMaxLength) return false;
  for (char c : name) {
    // The ranges are spelled out so that only ASCII letters pass, whatever the locale.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool AccountStore::IsValidNameFor(AccountKind kind, std::string_view name) {
  return kind == AccountKind::Identity ? IdentityTokenVerifier::IsValidAccountEmail(name) : IsValidName(name);
}

Account AccountStore::readRow(const SqlRows& rows, std::size_t row) {
  Account a;
  a.id = rows.int64(row, 0);
  a.name = rows.text(row, 1);
  a.kind = static_cast<AccountKind>(rows.int32(row, 2));
  a.created = rows.int64(row, 3);
  a.lastLogin = rows.int64(row, 4);
  a.adminLevel = rows.int32(row, 5);
  a.banned = rows.int64(row, 6) != 0;
  return a;
}

std::optional<Account> AccountStore::create(std::string_view name, AccountKind kind, std::int64_t now) {
  if (!IsValidNameFor(kind, name)) return std::nullopt;
  // One statement, so two servers creating the same name at once cannot both succeed.
  SqlRows inserted = db_.query(
      "INSERT INTO accounts (name, kind, created) VALUES (?, ?, ?) ON CONFLICT (name) DO NOTHING RETURNING id",
      {name, static_cast<std::int64_t>(kind), now});
  // No id comes back when the name was already taken and the insert did nothing.
  if (inserted.empty()) return std::nullopt;
  // Read back from the table, so the columns the insert does not set carry their stored values.
  return findById(inserted.int64(0, 0));
}

std::optional<Account> AccountStore::findWhere(std::string_view where, const SqlArg& key) {
  // The condition becomes part of the SQL itself, so it must be fixed text; the value sought is
  // bound through key.
  SqlRows rows = db_.query(std::string(kSelect) + std::string(where), {key});
  if (rows.empty()) return std::nullopt;
  return readRow(rows, 0);
}

std::optional<Account> AccountStore::findByName(std::string_view name) {
  // The kind is not known yet, so a name in either form is let through.
  if (!IsValidName(name) && !IsValidNameFor(AccountKind::Identity, name)) return std::nullopt;
  return findWhere("name = ?", name);
}

std::optional<Account> AccountStore::findById(std::int64_t id) { return findWhere("id = ?", id); }

bool AccountStore::updateOne(std::string_view sql, std::int64_t id, std::int64_t value) {
  // The value is bound before the id, so each statement must have its placeholders in that order.
  // An unknown id affects no row and gives false.
  return db_.query(sql, {value, id}).affected == 1;
}

bool AccountStore::recordLogin(std::int64_t id, std::int64_t now) {
  return updateOne("UPDATE accounts SET last_login = ? WHERE id = ?", id, now);
}

bool AccountStore::setAdminLevel(std::int64_t id, int level) {
  if (level < 0 || level > 3) return false;
  return updateOne("UPDATE accounts SET admin_level = ? WHERE id = ?", id, level);
}

bool AccountStore::setBanned(std::int64_t id, bool banned) {
  return updateOne("UPDATE accounts SET banned = ? WHERE id = ?", id, banned ? 1 : 0);
}

}  // namespace tessera
