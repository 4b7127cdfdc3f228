#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "server/store/SqlConnection.hpp"

struct pg_conn;
struct pg_result;

namespace tessera {

// The networked backend, through libpq: a postgresql:// URL as libpq reads it (host, port,
// database, user; a password in the URL or in the user's ~/.pgpass). Every statement is
// prepared once per connection under a name of its own and executed with its arguments sent
// apart from the text. A connection lost between transactions is opened again on the next
// statement; one lost inside a transaction fails that transaction, which then writes nothing.
class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;

  Dialect dialect() const override { return Dialect::Postgres; }
  std::string describe() const override;
  void script(std::string_view sql) override;

  // The stores' `?` placeholders as PostgreSQL's $1, $2...; a `?` inside a quoted literal stays.
  static std::string Positional(std::string_view sql);

 protected:
  SqlRows run(std::string_view sql, std::span<const SqlArg> args) override;
  void beginWrite() override;
  void commitWrite() override;
  void rollbackWrite() noexcept override;

 private:
  void connect();
  void reconnectIfLost();
  const std::string& prepared(std::string_view sql);
  void check(pg_result* result, std::string_view what);
  static SqlRows Read(pg_result* result);

  std::string url_;
  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // SQL text -> prepared name
};

}  // namespace tessera
