/*
 * Checks that saving a character is all or nothing, from a plain round trip to a process killed in
 * the middle of a save. The tests build records whose fields derive from one generation number,
 * save them and compare the loaded record as a whole. Refused records, a failure injected by a
 * trigger and a SIGKILL must each leave the earlier save complete. The fixture opens a fresh
 * database and one account for each test.
 */
#include "server/CharacterStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "server/AccountStore.hpp"
#include "server/Database.hpp"
#include "server/ServerSchema.hpp"
#include "TempDir.hpp"

using namespace tessera;

namespace {

// Every value of the record carries the generation, so a mix of two saves is visible at once.
CharacterRecord Generation(CharacterRecord base, std::int32_t g, std::size_t slots) {
  // Wraps so that the class stays within 0 to 3: generation 5 gives class 1.
  base.currentClass = static_cast<std::uint8_t>(g % 4);
  for (int c = 0; c < kClassCount; ++c) base.classLevels[c] = g + c;
  for (int t = 0; t < kExperienceTypeCount; ++t) base.experience[t] = {static_cast<std::uint32_t>(g), g * 1000LL + t};
  auto level = static_cast<std::uint32_t>(g);
  base.equipment.assign(9, StoredItemSlot{g, 1, level, 2, true, 3, g * 10LL});
  base.inventory.assign(slots, StoredItemSlot{g, g, 1, 1, false, 0, 5});
  base.inventory[0] = {};  // an empty slot keeps its place
  base.gold = g * 7LL;
  base.coins = g;
  base.zone = "world";
  base.positionX = static_cast<float>(g) + 0.5f;
  base.positionY = -static_cast<float>(g) - 0.25f;
  base.cooldowns = {{11, g * 0.5}, {-12, 1.25}};
  for (int c = 0; c < kClassCount; ++c) base.colors[c] = {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(c), 255};
  base.hues = {g, -g, 360};
  // The length changes too, from 1 to 5 entries: generation 5 stores one and generation 6 stores
  // two. Rows left over from a longer earlier save would therefore show up in the comparison.
  base.visualsWorn.assign(static_cast<std::size_t>(g % 5 + 1), g);
  base.visualsOwned = {"Piece" + std::to_string(g), "Other"};
  return base;
}

// Coins hold the generation unchanged, so the number can be read back from a loaded record.
std::int32_t GenerationOf(const CharacterRecord& r) { return static_cast<std::int32_t>(r.coins); }

// Members are built in the order declared, and each needs those above it: the path needs the
// directory, the database needs the path, and the stores need the open database. Destruction runs
// in reverse, so the database closes before its directory goes.
struct CharacterStoreTest : ::testing::Test {
  TempDir dir;
  std::filesystem::path path = dir.file("s.db");
  std::unique_ptr<Database> db = std::make_unique<Database>(path, ServerSchema::Migrations());
  AccountStore accounts{*db};
  CharacterStore characters{*db};
  std::int64_t account = accounts.create("alice", AccountKind::Guest, 0)->id;
};

}  // namespace

TEST_F(CharacterStoreTest, LoadReturnsExactlyWhatWasSaved) {
  auto created = characters.create(account, "Hero_1", 10);
  ASSERT_TRUE(created);
  EXPECT_EQ(characters.load(created->id), created) << "a new character loads as created";

  CharacterRecord r = Generation(*created, 5, 40);
  // Values at the limits of their types, which would come back changed if a column or a conversion
  // were narrower or treated an unsigned value as signed.
  r.experience[2] = {4294967295u, INT64_MAX};
  r.inventory[3] = {-123456, 2147483647, 4294967295u, 255, true, 255, INT64_MIN};
  ASSERT_TRUE(characters.save(r, 99));
  // Saving stamps the time into the caller's record as well, and the whole-record comparison below
  // depends on that.
  EXPECT_EQ(r.saved, 99);
  EXPECT_EQ(characters.load(r.id), r);
  EXPECT_EQ(characters.loadByName("Hero_1"), r);

  r = Generation(r, 6, 3);  // a smaller inventory drops the slots beyond it
  ASSERT_TRUE(characters.save(r, 100));
  EXPECT_EQ(characters.load(r.id), r);
  EXPECT_EQ(characters.listForAccount(account), std::vector<std::int64_t>{r.id});
}

TEST_F(CharacterStoreTest, CreateRefusesBadNamesDuplicatesAndUnknownAccounts) {
  EXPECT_TRUE(characters.create(account, "Hero", 1));
  EXPECT_FALSE(characters.create(account, "Hero", 1));
  EXPECT_FALSE(characters.create(account, "two words", 1));
  // Seventeen characters, one of the lengths a name may not have; the underscores are not the
  // reason, as Hero_1 is accepted above.
  EXPECT_FALSE(characters.create(account, "seventeen_chars__", 1));
  EXPECT_FALSE(characters.create(account + 1, "Other", 1));
}

TEST_F(CharacterStoreTest, ARefusedOrFailedSaveLeavesThePreviousSave) {
  CharacterRecord r = Generation(*characters.create(account, "Hero", 1), 1, 10);
  ASSERT_TRUE(characters.save(r, 2));

  // Each bad record starts again from a valid generation 2 and breaks one rule, so a refusal can
  // be traced to that rule. Were one of them stored, the final load would no longer equal
  // generation 1.
  CharacterRecord bad = Generation(r, 2, 10);
  bad.inventory.back().amount = -1;
  EXPECT_FALSE(characters.save(bad, 3));
  bad = Generation(r, 2, CharacterStore::kMaxSlots + 1);
  EXPECT_FALSE(characters.save(bad, 3));
  bad = Generation(r, 2, 10);
  bad.positionX = std::nanf("");
  EXPECT_FALSE(characters.save(bad, 3));
  bad = Generation(r, 2, 10);
  bad.cooldowns.push_back(bad.cooldowns.front());
  EXPECT_FALSE(characters.save(bad, 3)) << "a skill twice";
  bad = Generation(r, 2, 10);
  bad.visualsOwned.push_back("Other");
  EXPECT_FALSE(characters.save(bad, 3)) << "a piece owned twice";
  CharacterRecord missing = Generation(r, 2, 10);
  missing.id += 1000;
  EXPECT_FALSE(characters.save(missing, 3));

  // A failure half-way through the statements: a trigger refuses the last cooldown row.
  db->executeFixed("CREATE TRIGGER fail_late BEFORE INSERT ON character_cooldowns WHEN NEW.skill_hash = -12 "
                   "BEGIN SELECT RAISE(ABORT, 'injected'); END");
  // The cooldown with hash 11 comes before -12 in the record, so the trigger fires after other
  // rows have been written. RAISE(ABORT) undoes just its own statement in SQLite; the earlier ones
  // are undone only if the save runs inside a transaction.
  CharacterRecord cutOff = Generation(r, 3, 10);
  EXPECT_THROW(characters.save(cutOff, 4), DatabaseError);
  EXPECT_EQ(characters.load(r.id), r);
}

TEST_F(CharacterStoreTest, SaveManySkipsBadRecordsAndSavesTheRest) {
  CharacterRecord a = Generation(*characters.create(account, "A", 1), 1, 5);
  CharacterRecord b = Generation(*characters.create(account, "B", 1), 1, 5);
  CharacterRecord gone = Generation(*characters.create(account, "C", 1), 1, 5);
  ASSERT_TRUE(characters.remove(gone.id));
  b.gold = -5;
  a = Generation(a, 2, 5);
  // Only a counts: b has negative gold, gone was removed from the table, and the null pointer is
  // skipped.
  EXPECT_EQ(characters.saveMany({&a, &b, &gone, nullptr}, 50), 1);
  EXPECT_EQ(a.saved, 50);
  EXPECT_EQ(b.saved, 0) << "a refused record is not marked saved";
  EXPECT_EQ(characters.load(a.id), a);
  // Generation 1 of b was never saved, so the stored row still has the gold it was created with.
  EXPECT_EQ(characters.load(b.id)->gold, 0);
  EXPECT_FALSE(characters.load(gone.id));
}

TEST_F(CharacterStoreTest, SigkillMidSaveNeverLeavesAHalfWrittenCharacter) {
  CharacterRecord r = Generation(*characters.create(account, "Hero", 1), 1, 200);
  ASSERT_TRUE(characters.save(r, 1));
  const std::int64_t id = r.id;
  // Closed before forking, because an SQLite connection must not be carried into a child process.
  // The fixture's stores were built on this database and are not used after this point.
  db.reset();

  std::int32_t lastGeneration = 1;
  for (int round = 0; round < 4; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves generation after generation as fast as it can until it is killed.
      Database childDb(path, ServerSchema::Migrations());
      CharacterStore store(childDb);
      CharacterRecord base = *store.load(id);
      // The loop has no end, so the child leaves only by being killed and never runs on into the
      // parent's checks.
      for (std::int32_t g = 2;; ++g) {
        CharacterRecord next = Generation(base, g, 200);
        store.save(next, g);
      }
    }
    // Waits of 60, 97, 134 and 171 ms make the kill land at different points of the save cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + round * 37));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Database check(path, ServerSchema::Migrations());
    auto integrity = check.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.step());
    EXPECT_EQ(integrity.text(0), "ok");
    CharacterStore store(check);
    auto loaded = store.load(id);
    ASSERT_TRUE(loaded);
    // The expected record is rebuilt from the loaded coins. If coins came from generation 8 and
    // the inventory from 7, the two records would differ.
    CharacterRecord expected = Generation(*loaded, GenerationOf(*loaded), 200);
    EXPECT_EQ(*loaded, expected) << "round " << round << " generation " << GenerationOf(*loaded);
    lastGeneration = GenerationOf(*loaded);
  }
  // Children start at generation 2, so a value of 1 would mean that no child's save was ever found
  // and the kills had tested nothing.
  EXPECT_GT(lastGeneration, 1) << "the children saved before they were killed";
}
