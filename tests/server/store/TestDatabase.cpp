/*
 * Gives a test its own database, a file path in a temporary folder or a new database on the shared
 * cluster, and opens connections to it by that location.
 */
#include "server/store/TestDatabase.hpp"

#include "server/store/PostgresCluster.hpp"
#include "server/store/SqliteConnection.hpp"

namespace tessera::test {

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
  if (backend_ == Backend::Sqlite) {
    location_ = dir_.file("data/store.db").string();
  } else {
    postgresName_ = PostgresCluster::Shared().createDatabase();
    location_ = PostgresCluster::Shared().url(postgresName_);
  }
}

TestDatabase::~TestDatabase() {
  // The name is set only for PostgreSQL; a SQLite file goes with its folder. Errors are swallowed
  // because a destructor must not throw.
  if (!postgresName_.empty()) {
    try {
      PostgresCluster::Shared().dropDatabase(postgresName_);
    } catch (...) {  // the cluster goes with the process anyway
    }
  }
}

std::unique_ptr<SqlConnection> TestDatabase::connect() const {
  if (backend_ == Backend::Sqlite) return std::make_unique<SqliteConnection>(location_);
  return std::make_unique<PostgresConnection>(location_);
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace tessera::test
