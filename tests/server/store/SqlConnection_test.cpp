// The backend contract below the stores: migrations, transactions, values in and out. Every case
// runs on SQLite and on PostgreSQL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>

#include "server/store/DatabaseError.hpp"
#include "server/store/Migration.hpp"
#include "server/store/PostgresConnection.hpp"
#include "server/store/SqlTransaction.hpp"
#include "server/store/SqliteConnection.hpp"
#include "server/store/StoreSchema.hpp"
#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

// The default in step 2 gives rows written under version 1 a value for w, so old data can pass
// through the migration.
const std::vector<Migration> kTwoSteps = {
    {1, "CREATE TABLE t (v INTEGER NOT NULL)"},
    {2, "ALTER TABLE t ADD COLUMN w TEXT NOT NULL DEFAULT 'x'"},
};

// The connection is declared after the database, so it is opened second and closed first, before
// the database itself is removed.
struct SqlConnectionTest : ::testing::TestWithParam<test::Backend> {
  test::TestDatabase database{GetParam()};
  std::unique_ptr<SqlConnection> db = database.connect();

  std::int64_t count() { return db->query("SELECT COUNT(*) FROM t").int64(0, 0); }
};

}  // namespace

TESSERA_STORE_BACKENDS(SqlConnectionTest);

TEST_P(SqlConnectionTest, MigrationsApplyOnceAndInOrder) {
  SchemaMigrator::Apply(*db, {kTwoSteps[0]});
  EXPECT_EQ(SchemaMigrator::Version(*db), 1);
  db->query("INSERT INTO t (v) VALUES (?)", {7});
  auto again = database.connect();  // reopening walks only the new step
  SchemaMigrator::Apply(*again, kTwoSteps);
  // A repeated Apply must do nothing: running step 1 again would fail, because table t exists
  // already.
  SchemaMigrator::Apply(*again, kTwoSteps);
  EXPECT_EQ(SchemaMigrator::Version(*again), 2);
  SqlRows rows = again->query("SELECT v, w FROM t");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.int64(0, 0), 7);
  EXPECT_EQ(rows.text(0, 1), "x");
}

TEST_P(SqlConnectionTest, ADatabaseNewerThanTheServerIsRefusedSayingSo) {
  SchemaMigrator::Apply(*db, kTwoSteps);
  try {
    // The database is at version 2 while this list ends at 1, so the migrator has to stop before
    // touching the tables.
    SchemaMigrator::Apply(*database.connect(), {kTwoSteps[0]});
    ADD_FAILURE() << "a newer database was opened";
  } catch (const DatabaseError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("schema version 2, newer than this server's 1"));
  }
  EXPECT_THROW(SchemaMigrator::Apply(*db, {kTwoSteps[1]}), DatabaseError) << "steps must be numbered from 1";
}

TEST_P(SqlConnectionTest, AFailingMigrationLeavesThePreviousVersion) {
  // The first statement of step 2 is valid and the second is not, so a backend that runs them one
  // by one has already added z when the step fails.
  std::vector<Migration> broken = {kTwoSteps[0], {2, "ALTER TABLE t ADD COLUMN z INTEGER; THIS IS NOT SQL"}};
  EXPECT_THROW(SchemaMigrator::Apply(*db, broken), DatabaseError);
  auto again = database.connect();
  EXPECT_EQ(SchemaMigrator::Version(*again), 1);
  // This works only if the failed step left the version at 1; had 2 been recorded, the good step 2
  // would be skipped and w never added.
  SchemaMigrator::Apply(*again, kTwoSteps);
  EXPECT_EQ(SchemaMigrator::Version(*again), 2) << "the column z was rolled back with its step";
}

TEST_P(SqlConnectionTest, ValuesComeBackExactly) {
  // The type of a byte column is the one part of this table that differs between the backends.
  db->script("CREATE TABLE v (i BIGINT, d DOUBLE PRECISION, s TEXT, b " +
             std::string(GetParam() == test::Backend::Sqlite ? "BLOB" : "BYTEA") + ")");
  struct Case {
    SqlArg i, d, s, b;
  };
  Blob bytes = {0, 1, 0xfe, 0xff, '\\', 'x'};
  // A closing quote, a statement, a comment mark and both placeholder styles: pasted into the SQL
  // instead of bound, this text would change the statement.
  std::string hostile = "x'); DROP TABLE v; -- ? $1 ";
  // The rows hold both ends of the 64-bit range, doubles that lose digits if they are shortened on
  // the way, empty values, text outside ASCII and a blob of 70000 bytes.
  Case cases[] = {
      {std::numeric_limits<std::int64_t>::min(), -0.1, "", Blob{}},
      {std::numeric_limits<std::int64_t>::max(), 1e300, hostile, bytes},
      {static_cast<std::int64_t>(0), 3.4028234663852886e38, "ünïcode", Blob(70000, 0xab)},
  };
  for (const Case& c : cases) db->query("INSERT INTO v (i, d, s, b) VALUES (?, ?, ?, ?)", {c.i, c.d, c.s, c.b});
  db->query("INSERT INTO v (i, d, s, b) VALUES (?, ?, ?, ?)", {nullptr, nullptr, nullptr, nullptr});
  SqlRows rows = db->query("SELECT i, d, s, b FROM v");
  ASSERT_EQ(rows.size(), 4u);
  // Rows 0 to 2 are matched with the cases by index; row 3 is the one of NULLs.
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(rows.int64(r, 0), std::get<std::int64_t>(cases[r].i.value)) << r;
    EXPECT_EQ(rows.real(r, 1), std::get<double>(cases[r].d.value)) << r;
    EXPECT_EQ(rows.text(r, 2), std::get<std::string>(cases[r].s.value)) << r;
    EXPECT_EQ(rows.blob(r, 3), std::get<Blob>(cases[r].b.value)) << r;
  }
  for (std::size_t c = 0; c < 4; ++c) EXPECT_TRUE(rows.isNull(3, c));
  // Only the second case holds this text, so exactly one row goes, and table v is still there to
  // delete from.
  EXPECT_EQ(db->query("DELETE FROM v WHERE s = ?", {hostile}).affected, 1) << "bound text is never SQL";
  EXPECT_THROW(rows.text(0, 0), DatabaseError) << "an integer is not read as a text";
}

TEST_P(SqlConnectionTest, TransactionsAreAllOrNothingAndInnerOnesJoinTheOuter) {
  SchemaMigrator::Apply(*db, kTwoSteps);
  try {
    // The exception destroys tx before any commit, which must roll the insert back; the count
    // afterwards is 0.
    SqlTransaction tx(*db);
    db->query("INSERT INTO t (v) VALUES (1)");
    throw std::runtime_error("cut off");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(count(), 0);
  {
    SqlTransaction outer(*db);
    db->query("INSERT INTO t (v) VALUES (1)");
    {
      SqlTransaction inner(*db);
      db->query("INSERT INTO t (v) VALUES (2)");
      // An inner commit makes nothing permanent. It only lets the outer transaction go on to
      // commit, and both rows wait for that.
      inner.commit();
    }
    // A second connection sees committed data only, while db would already see its own two rows.
    EXPECT_EQ(database.connect()->query("SELECT COUNT(*) FROM t").int64(0, 0), 0) << "nothing shows before the outer commit";
    outer.commit();
  }
  EXPECT_EQ(count(), 2);
  {
    SqlTransaction outer(*db);
    db->query("INSERT INTO t (v) VALUES (3)");
    { SqlTransaction inner(*db); }  // ends without commit
    // An inner transaction that ended without commit spoils the whole unit, so the outer commit
    // throws and row 3 is lost: the count stays 2.
    EXPECT_THROW(outer.commit(), DatabaseError);
  }
  EXPECT_EQ(count(), 2);
  // Column v is NOT NULL, so the database itself refuses this one.
  EXPECT_THROW(db->query("INSERT INTO t (v) VALUES (NULL)"), DatabaseError);
  EXPECT_THROW(db->query("INSERT INTO t (v) VALUES (?)", {1, 2}), DatabaseError) << "one argument too many";
  db->query("INSERT INTO t (v) VALUES (4)");
  EXPECT_EQ(count(), 3) << "the connection works on after a refused statement";
}

TEST_P(SqlConnectionTest, TheServerSchemaAppliesOnAFreshDatabase) {
  auto store = database.open();
  EXPECT_EQ(store->schemaVersion(), StoreSchema::Newest());
  EXPECT_EQ(StoreSchema::Migrations(SqlConnection::Dialect::Sqlite).size(),
            StoreSchema::Migrations(SqlConnection::Dialect::Postgres).size())
      << "version N means the same tables on both";
}

TEST(SqliteConnection, TheFileItsCompanionsAndItsFolderAreTheOwnersAlone) {
  TempDir dir;
  auto folder = dir.file("data/tessera");
  // With no bits masked out, the 0600 and 0700 below can only come from modes the store sets
  // itself.
  mode_t old = ::umask(0);  // the most open umask there is
  {
    // The store stays open during the checks, since SQLite deletes the -wal and -shm files when
    // the last connection closes cleanly.
    auto store = Store::Open((folder / "tessera.db").string());
    store->accounts().create("alice", AccountKind::Guest, 1);  // the -wal and -shm files exist now
    for (const char* name : {"tessera.db", "tessera.db-wal", "tessera.db-shm"}) {
      struct stat st {};
      ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    for (auto f : {folder, folder.parent_path()}) {
      struct stat st {};
      ASSERT_EQ(::stat(f.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u) << f;
    }
  }
  ::umask(old);
}

TEST(PostgresConnection, PlaceholdersBecomePositionalOutsideQuotes) {
  // The quoted question mark is text and uses up no number, so the next placeholder is $2. The
  // empty literal opens and closes at once, and the one after it is still converted, to $3.
  EXPECT_EQ(PostgresConnection::Positional("SELECT ? , '?' FROM t WHERE a = ? AND b = '' OR c = ?"),
            "SELECT $1 , '?' FROM t WHERE a = $2 AND b = '' OR c = $3");
}

TEST(PostgresConnection, AnUnreachableServerIsAClearError) {
  TempDir dir;
  try {
    // A host that is a path names a socket folder. This one is empty, so connecting fails without
    // any network, and the password in the URL must not reach the message.
    PostgresConnection c("postgresql:///nothing?host=" + dir.path().string() + "&user=nobody&password=hunter2");
    ADD_FAILURE() << "connected to nothing";
  } catch (const DatabaseError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot connect to PostgreSQL"));
    EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("hunter2")));
  }
}
