/*
 * Checks that a worker saves a batch of character records on a connection separate from the
 * store's, and that a failed open comes back as an outcome. Both cases submit a batch, wait for
 * the worker and then collect what it reports. The first also reads the rows back through the
 * fixture's store and compares them with a copy of the batch.
 */
#include "server/SaveWorker.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

struct SaveWorkerTest : test::StoreTest {};

TEST_P(SaveWorkerTest, WritesTheSnapshotOnItsOwnConnectionInSeveralTransactions) {
  std::int64_t account = store->accounts().create("alice", AccountKind::Guest, 0)->id;
  std::vector<CharacterRecord> snapshot;
  // Six records more than kCharactersPerTransaction, so the batch cannot fit in one transaction.
  for (std::size_t i = 0; i < SaveWorker::kCharactersPerTransaction + 6; ++i) {
    CharacterRecord r = *store->characters().create(account, "Hero" + std::to_string(i), 1);
    r.positionX = static_cast<float>(i) + 0.5f;
    r.experience[0] = {3, static_cast<std::int64_t>(i) * 10};
    snapshot.push_back(r);
  }
  // The snapshot is moved into submit, so this copy must be made first.
  const std::vector<CharacterRecord> expected = snapshot;
  SaveWorker worker(database.location());
  ASSERT_TRUE(worker.submit(std::move(snapshot), 100));
  worker.wait();
  EXPECT_FALSE(worker.busy());
  std::vector<SaveWorker::Outcome> done = worker.collect();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].saved, static_cast<int>(expected.size())) << done[0].error;
  EXPECT_EQ(done[0].offered, static_cast<int>(expected.size()));
  EXPECT_TRUE(done[0].error.empty()) << done[0].error;
  for (const CharacterRecord& r : expected) {
    auto loaded = store->characters().load(r.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->positionX, r.positionX);
    EXPECT_EQ(loaded->experience, r.experience);
    EXPECT_EQ(loaded->saved, 100);
  }
  EXPECT_TRUE(worker.collect().empty()) << "an outcome is reported once";
}

TESSERA_STORE_BACKENDS(SaveWorkerTest);

TEST(SaveWorker, ADatabaseItCannotOpenIsReportedAndTheNextSaveTriesAgain) {
  TempDir dir;
  // A plain file stands where the path needs a folder, so the open fails for every user, root
  // included.
  std::ofstream(dir.file("file")) << "not a folder";
  SaveWorker worker(dir.file("file/server.db").string());
  ASSERT_TRUE(worker.submit({CharacterRecord{}}, 5));
  worker.wait();
  std::vector<SaveWorker::Outcome> done = worker.collect();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].saved, 0);
  EXPECT_EQ(done[0].offered, 1);
  EXPECT_FALSE(done[0].error.empty());
  EXPECT_TRUE(worker.submit({}, 6)) << "the worker still takes saves";
}

}  // namespace
