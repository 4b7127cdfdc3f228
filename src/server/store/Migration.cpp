/*
 * Brings the schema up to date by running the missing steps in order and recording each one as a
 * row in schema_version. The highest recorded version decides where to resume.
 */
#include "server/store/Migration.hpp"

#include <string>

#include "server/store/DatabaseError.hpp"
#include "server/store/SqlConnection.hpp"
#include "server/store/SqlTransaction.hpp"

namespace tessera {

namespace {

// Any number will do, as long as no other program on the same PostgreSQL database uses it.
constexpr std::int64_t kMigrationLock = 0x7e55e7a;

void LockAgainstOtherServers(SqlConnection& c) {
  // The lock lasts until its transaction commits or rolls back, so each transaction has to take it
  // again.
  if (c.dialect() == SqlConnection::Dialect::Postgres) c.query("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
}

void RefuseNewer(int current, int newest) {
  if (current <= newest) return;
  throw DatabaseError("the database has schema version " + std::to_string(current) + ", newer than this server's " +
                      std::to_string(newest) +
                      ": it was written by a newer tessera-server; run that version, or a backup made for this one");
}

}  // namespace

int SchemaMigrator::Version(SqlConnection& c) {
  SqlRows rows = c.query("SELECT MAX(version) FROM schema_version");
  // MAX over an empty table gives one NULL row, so a fresh database counts as version 0.
  if (rows.empty() || rows.isNull(0, 0)) return 0;
  return rows.int32(0, 0);
}

void SchemaMigrator::Apply(SqlConnection& c, const std::vector<Migration>& migrations) {
  int expected = 1;
  for (const Migration& m : migrations) {
    // A gap, a duplicate or a wrong order stops here, before the database is touched: 1, 3 fails
    // at 3 because 2 was expected.
    if (m.version != expected++) throw DatabaseError("migrations are not numbered 1, 2, 3...");
  }
  int newest = migrations.empty() ? 0 : migrations.back().version;
  {
    SqlTransaction tx(c);
    LockAgainstOtherServers(c);
    c.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    tx.commit();
  }
  RefuseNewer(Version(c), newest);
  for (const Migration& m : migrations) {
    SqlTransaction tx(c);
    LockAgainstOtherServers(c);
    int current = Version(c);  // another server may have walked this step meanwhile
    RefuseNewer(current, newest);
    // Nothing was written in this transaction, so it needs no commit. With the database at 2 and
    // four steps known, steps 1 and 2 end here, and 3 and 4 run.
    if (m.version <= current) continue;
    c.script(m.sql);
    // Committed together with the step's own statements, so the recorded version cannot differ
    // from the schema.
    c.query("INSERT INTO schema_version (version) VALUES (?)", {m.version});
    tx.commit();
  }
}

}  // namespace tessera
