#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/store/Account.hpp"

namespace tessera {

class SqlConnection;
class SqlRows;
struct SqlArg;

// Accounts by name. A name is checked against the account-name rule before any statement sees it.
class AccountStore {
 public:
  static constexpr std::size_t kNameMaxLength = 16;

  explicit AccountStore(SqlConnection& db) : db_(db) {}

  // The account-name rule: at most 16 characters, only ASCII letters, digits and underscore, not
  // empty.
  static bool IsValidName(std::string_view name);
  // An identity account is named by the verified e-mail of its identity token; the others follow
  // the account-name rule.
  static bool IsValidNameFor(AccountKind kind, std::string_view name);

  // Empty when the name is invalid or already taken (also by another server at the same moment).
  std::optional<Account> create(std::string_view name, AccountKind kind, std::int64_t now);
  std::optional<Account> findByName(std::string_view name);
  std::optional<Account> findById(std::int64_t id);

  // Each returns false when no account has that id.
  bool recordLogin(std::int64_t id, std::int64_t now);
  bool setAdminLevel(std::int64_t id, int level);  // level outside 0..3 is refused
  bool setBanned(std::int64_t id, bool banned);

 private:
  static Account readRow(const SqlRows& rows, std::size_t row);
  std::optional<Account> findWhere(std::string_view where, const SqlArg& key);
  bool updateOne(std::string_view sql, std::int64_t id, std::int64_t value);

  SqlConnection& db_;
};

}  // namespace tessera
