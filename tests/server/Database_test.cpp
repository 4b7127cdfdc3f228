/*
 * Checks the SQLite wrapper: opening a file, walking its migrations, binding values and rolling
 * back transactions. Opening compares the stored schema version with the list of migrations,
 * applies the steps still to come and throws if the file is ahead of the list. Each test works on
 * a file in its own temporary directory, and some reopen it to see what was really kept.
 */
#include "server/Database.hpp"

#include <gtest/gtest.h>

#include "server/ServerSchema.hpp"
#include "server/Transaction.hpp"
#include "TempDir.hpp"

using namespace tessera;

namespace {

// SQLite accepts a new NOT NULL column only with a non-null default, which also fills the rows
// already there.
const std::vector<Migration> kTwoSteps = {
    {1, "CREATE TABLE t (v INTEGER NOT NULL)"},
    {2, "ALTER TABLE t ADD COLUMN w TEXT NOT NULL DEFAULT 'x'"},
};

int countRows(Database& db) {
  auto q = db.prepare("SELECT COUNT(*) FROM t");
  q.step();
  return q.int32(0);
}

}  // namespace

TEST(Database, OpensInWalModeAndAppliesMigrationsOnce) {
  TempDir dir;
  {
    Database db(dir.file("a.db"), {kTwoSteps[0]});
    EXPECT_EQ(db.schemaVersion(), 1);
    auto mode = db.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.text(0), "wal");
    db.prepare("INSERT INTO t (v) VALUES (?)").bind(1, 7).run();
  }
  Database db(dir.file("a.db"), kTwoSteps);  // reopening walks only the new step
  EXPECT_EQ(db.schemaVersion(), 2);
  auto q = db.prepare("SELECT v, w FROM t");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.int32(0), 7);
  EXPECT_EQ(q.text(1), "x");
}

TEST(Database, RefusesADatabaseNewerThanTheProgram) {
  TempDir dir;
  { Database db(dir.file("a.db"), kTwoSteps); }
  // The file is at version 2 while this list ends at 1.
  EXPECT_THROW(Database(dir.file("a.db"), {kTwoSteps[0]}), DatabaseError);
}

TEST(Database, AFailingMigrationLeavesThePreviousVersion) {
  TempDir dir;
  // The second step begins with a valid ALTER and then fails, so the test covers a step that
  // breaks after changing something. The first step stays applied, leaving the version at 1.
  std::vector<Migration> broken = {kTwoSteps[0], {2, "ALTER TABLE t ADD COLUMN z; THIS IS NOT SQL"}};
  EXPECT_THROW(Database(dir.file("a.db"), broken), DatabaseError);
  Database db(dir.file("a.db"), {kTwoSteps[0]});
  EXPECT_EQ(db.schemaVersion(), 1);
}

TEST(Database, BoundTextIsNeverReadAsSql) {
  TempDir dir;
  Database db(dir.file("a.db"), {{1, "CREATE TABLE n (s TEXT)"}});
  // Pasted into the statement, the quote would end the literal and the rest would run as SQL;
  // bound, it is stored character for character.
  std::string hostile = "x'); DROP TABLE n; --";
  db.prepare("INSERT INTO n (s) VALUES (?)").bind(1, hostile).run();
  auto q = db.prepare("SELECT s FROM n");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.text(0), hostile);
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
  TempDir dir;
  Database db(dir.file("a.db"), kTwoSteps);
  try {
    // The exception destroys tx before commit is reached, and its destructor undoes the insert.
    Transaction tx(db);
    db.prepare("INSERT INTO t (v) VALUES (1)").run();
    throw std::runtime_error("cut off");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(countRows(db), 0);
  {
    Transaction tx(db);
    db.prepare("INSERT INTO t (v) VALUES (1)").run();
    tx.commit();
  }
  EXPECT_EQ(countRows(db), 1);
  EXPECT_THROW(db.prepare("INSERT INTO t (v) VALUES (NULL)").run(), DatabaseError);
}

TEST(Database, ServerSchemaAppliesOnAFreshFile) {
  TempDir dir;
  // Neither sub nor folder exists yet, so opening has to create the directories too.
  Database db(dir.file("sub/folder/server.db"), ServerSchema::Migrations());
  EXPECT_EQ(db.schemaVersion(), static_cast<int>(ServerSchema::Migrations().size()));
}
