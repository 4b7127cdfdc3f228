/*
 * Checks that a character comes back from the database exactly as it was saved, and that a save
 * which is refused, fails or is killed half-way leaves the one before it whole. Records are filled
 * from a single generation number and mostly compared as a whole, so a stale or missing row shows
 * up. Besides the whole save, the tests cover the batch, the periodic save that leaves belongings
 * alone, and the snapshot that gives way to a newer whole save. They run on each backend.
 */
#include "server/store/CharacterStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "server/store/DatabaseError.hpp"
#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

// Every value of the record carries the generation, so a mix of two saves is visible at once.
CharacterRecord Generation(CharacterRecord base, std::int32_t g, std::size_t slots) {
  base.currentClass = static_cast<std::uint8_t>(g % 4);
  for (int c = 0; c < kClassCount; ++c) base.classLevels[c] = g + c;
  for (int c = 0; c < kClassCount; ++c) base.spellExtra[c] = static_cast<std::uint8_t>((g + c) % 2);
  for (int t = 0; t < kExperienceTypeCount; ++t) base.experience[t] = {static_cast<std::uint32_t>(g), g * 1000LL + t};
  auto level = static_cast<std::uint32_t>(g);
  base.equipment.assign(9, StoredItemSlot{g, 1, level, 2, true, 3, g * 10LL});
  base.inventory.assign(slots, StoredItemSlot{g, g, 1, 1, false, 0, 5});
  // Needs at least one slot.
  base.inventory[0] = {};  // an empty slot keeps its place
  base.bank.assign(slots / 2, StoredItemSlot{g + 1, 2, 3, 4, false, 1, g * 3LL});
  base.bankSize = 10 + g;
  base.gold = g * 7LL;
  base.goldBank = g * 11LL;
  base.coins = g;
  base.zone = "world";
  base.positionX = static_cast<float>(g) + 0.5f;
  base.positionY = -static_cast<float>(g) - 0.25f;
  // The key -12 is the row that refuseCooldownMinus12 makes the database reject.
  base.cooldowns = {{11, g * 0.5}, {-12, 1.25}};
  for (int c = 0; c < kClassCount; ++c) base.colors[c] = {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(c), 255};
  base.hues = {g, -g, 360};
  // One to five entries: generation 4 has five and generation 5 has one, so rows left over from a
  // longer list would be noticed.
  base.visualsWorn.assign(static_cast<std::size_t>(g % 5 + 1), g);
  // "Other" here and "Hero" among the titles are in every generation, which lets a test add them
  // again to get a duplicate.
  base.visualsOwned = {"Piece" + std::to_string(g), "Other"};
  base.titles = {"Title" + std::to_string(g), "Hero"};
  base.xpBoost = {g, 25, 0, 1000, 30.5 * g};
  // An odd generation holds a way back, an even one has used it.
  base.returnPoint = g % 2 != 0 ? std::optional(StoredPoint{static_cast<float>(g) + 0.5f, 12.5f}) : std::nullopt;
  return base;
}

// Coins hold the plain generation number. They are written by a whole save and not by the periodic
// one, so this gives the generation last saved whole.
std::int32_t GenerationOf(const CharacterRecord& r) { return static_cast<std::int32_t>(r.coins); }

struct CharacterStoreTest : test::StoreTest {
  AccountStore& accounts = store->accounts();
  CharacterStore& characters = store->characters();
  // Declared after accounts, because members are initialised in that order and this one uses it.
  std::int64_t account = accounts.create("alice", AccountKind::Guest, 0)->id;

  // A failure half-way through a save's statements: the database refuses the cooldown row of
  // skill -12.
  void refuseCooldownMinus12() {
    // SQLite takes the check in the trigger itself, PostgreSQL needs a function for it. ABORT
    // undoes only the failing statement and leaves SQLite's transaction open, so taking back the
    // rows before it is up to the store.
    if (GetParam() == test::Backend::Sqlite) {
      store->connection().script(
          "CREATE TRIGGER fail_late BEFORE INSERT ON character_cooldowns WHEN NEW.skill_hash = -12 "
          "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    } else {
      store->connection().script(
          "CREATE FUNCTION fail_late() RETURNS trigger AS $$ BEGIN IF NEW.skill_hash = -12 THEN "
          "RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
          "CREATE TRIGGER fail_late BEFORE INSERT ON character_cooldowns FOR EACH ROW EXECUTE FUNCTION fail_late()");
    }
  }
};

}  // namespace

TESSERA_STORE_BACKENDS(CharacterStoreTest);

TEST_P(CharacterStoreTest, LoadReturnsExactlyWhatWasSaved) {
  auto created = characters.create(account, "Hero_1", 10);
  ASSERT_TRUE(created);
  EXPECT_EQ(characters.load(created->id), created) << "a new character loads as created";

  CharacterRecord r = Generation(*created, 5, 40);
  // The largest values of both types, and INT64_MIN below, must survive the database's own integer
  // types.
  r.experience[2] = {4294967295u, INT64_MAX};
  r.inventory[3] = {-123456, 2147483647, 4294967295u, 255, true, 255, INT64_MIN};
  ASSERT_TRUE(characters.save(r, 99));
  // save writes the time into the record it is given, so r can be compared with the loaded one as
  // it stands.
  EXPECT_EQ(r.saved, 99);
  EXPECT_EQ(characters.load(r.id), r);
  EXPECT_EQ(characters.loadByName("Hero_1"), r);

  r = Generation(r, 6, 3);  // a smaller inventory drops the slots beyond it
  ASSERT_TRUE(characters.save(r, 100));
  // The inventory went from 40 slots to 3 and the bank from 20 to 1; rows left behind would make
  // the loaded record differ.
  EXPECT_EQ(characters.load(r.id), r);
  EXPECT_EQ(characters.listForAccount(account), std::vector<std::int64_t>{r.id});
}

TEST_P(CharacterStoreTest, CreateRefusesBadNamesDuplicatesAndUnknownAccounts) {
  EXPECT_TRUE(characters.create(account, "Hero", 1));
  EXPECT_FALSE(characters.create(account, "Hero", 1));
  EXPECT_FALSE(characters.create(account, "two words", 1));
  EXPECT_FALSE(characters.create(account, "seventeen_chars__", 1));
  // The fixture made a single account, so the next id belongs to nobody.
  EXPECT_FALSE(characters.create(account + 1, "Other", 1));
}

TEST_P(CharacterStoreTest, ARefusedOrFailedSaveLeavesThePreviousSave) {
  CharacterRecord r = Generation(*characters.create(account, "Hero", 1), 1, 10);
  ASSERT_TRUE(characters.save(r, 2));

  // Each record below is built anew and spoilt in one place, so a refusal can only come from that
  // fault.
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
  bad = Generation(r, 2, 10);
  bad.titles.push_back("Hero");
  EXPECT_FALSE(characters.save(bad, 3)) << "a title earned twice";
  // Generation 3, because an even one has no return point to spoil.
  bad = Generation(r, 3, 10);
  bad.returnPoint->y = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(characters.save(bad, 3)) << "a way back to nowhere";
  CharacterRecord missing = Generation(r, 2, 10);
  missing.id += 1000;
  EXPECT_FALSE(characters.save(missing, 3));

  // Installed only now, so that the cases above are refused without help from the trigger.
  refuseCooldownMinus12();
  CharacterRecord cutOff = Generation(r, 3, 10);
  // A record that breaks a rule makes save return false, while a failure in the database is
  // thrown.
  EXPECT_THROW(characters.save(cutOff, 4), DatabaseError);
  // Still generation 1, although the failed save had already run some of its statements.
  EXPECT_EQ(characters.load(r.id), r);
}

TEST_P(CharacterStoreTest, ThePeriodicSaveWritesPlaceAndProgressButNeverWhatIsOwned) {
  CharacterRecord r = Generation(*characters.create(account, "Hero", 1), 1, 10);
  ASSERT_TRUE(characters.save(r, 2));
  CharacterRecord later = Generation(r, 2, 20);
  EXPECT_EQ(characters.saveProgress({&later}, 3), 1);
  EXPECT_EQ(later.saved, 3);
  auto loaded = characters.load(r.id);
  ASSERT_TRUE(loaded);
  // What moves all the time is the later one...
  EXPECT_EQ(loaded->positionX, later.positionX);
  EXPECT_EQ(loaded->currentClass, later.currentClass);
  EXPECT_EQ(loaded->classLevels, later.classLevels);
  EXPECT_EQ(loaded->experience, later.experience);
  EXPECT_EQ(loaded->cooldowns, later.cooldowns);
  EXPECT_EQ(loaded->xpBoost, later.xpBoost);
  // ...what is owned stays as the last whole save wrote it.
  EXPECT_EQ(loaded->titles, r.titles);
  // Generation 1 has a return point and generation 2 has none, so writing it here would have
  // erased it.
  EXPECT_EQ(loaded->returnPoint, r.returnPoint);
  EXPECT_EQ(loaded->gold, r.gold);
  EXPECT_EQ(loaded->coins, r.coins);
  EXPECT_EQ(loaded->goldBank, r.goldBank);
  EXPECT_EQ(loaded->inventory, r.inventory);
  EXPECT_EQ(loaded->equipment, r.equipment);
  EXPECT_EQ(loaded->bank, r.bank);
}

// A snapshot written on the save worker may land after the tick wrote a character whole: the
// newer whole save must win, including levels and experience.
TEST_P(CharacterStoreTest, ASnapshotNeverOverwritesAWholeSaveMadeSinceItWasTaken) {
  CharacterRecord older = Generation(*characters.create(account, "Older", 1), 1, 5);
  CharacterRecord newer = Generation(*characters.create(account, "Newer", 1), 1, 5);
  CharacterRecord gone = Generation(*characters.create(account, "Gone", 1), 1, 5);
  ASSERT_TRUE(characters.save(older, 10));
  ASSERT_TRUE(characters.save(newer, 20));  // written whole in the snapshot's second
  ASSERT_TRUE(characters.remove(gone.id));
  CharacterRecord olderSnap = Generation(older, 2, 5);
  CharacterRecord newerSnap = Generation(newer, 2, 5);
  // Generation copies the saved time from its base; cleared, it shows which records the call
  // marks.
  olderSnap.saved = newerSnap.saved = 0;
  // Taken at 20: the character saved at 10 is written, the one saved at 20 is not older and is
  // skipped, and the removed one has no row left. That makes 1.
  EXPECT_EQ(characters.saveSnapshot({&olderSnap, &newerSnap, &gone}, 20), 1);
  EXPECT_EQ(olderSnap.saved, 20);
  EXPECT_EQ(newerSnap.saved, 0) << "a skipped record is not marked saved";
  auto o = characters.load(older.id);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->positionX, olderSnap.positionX);
  EXPECT_EQ(o->classLevels, olderSnap.classLevels);
  EXPECT_EQ(o->experience, olderSnap.experience);
  EXPECT_EQ(o->gold, older.gold) << "what is owned is not the snapshot's";
  EXPECT_EQ(characters.load(newer.id), newer) << "the whole save made since the snapshot stays";
  EXPECT_FALSE(characters.load(gone.id));
  EXPECT_EQ(characters.saveSnapshot({&olderSnap}, 21), 1) << "the next snapshot is newer than the last";
}

TEST_P(CharacterStoreTest, SaveManySkipsBadRecordsAndSavesTheRest) {
  CharacterRecord a = Generation(*characters.create(account, "A", 1), 1, 5);
  CharacterRecord b = Generation(*characters.create(account, "B", 1), 1, 5);
  CharacterRecord gone = Generation(*characters.create(account, "C", 1), 1, 5);
  ASSERT_TRUE(characters.remove(gone.id));
  // Gold below zero makes the record invalid. Its generation 1 was never stored either, so the
  // load further down finds the 0 gold of a new character.
  b.gold = -5;
  a = Generation(a, 2, 5);
  // Only a is counted; the invalid record, the removed character and the null pointer are passed
  // over without stopping the batch.
  EXPECT_EQ(characters.saveMany({&a, &b, &gone, nullptr}, 50), 1);
  EXPECT_EQ(a.saved, 50);
  EXPECT_EQ(b.saved, 0) << "a refused record is not marked saved";
  EXPECT_EQ(characters.load(a.id), a);
  EXPECT_EQ(characters.load(b.id)->gold, 0);
  EXPECT_FALSE(characters.load(gone.id));
}

TEST_P(CharacterStoreTest, SigkillMidSaveNeverLeavesAHalfWrittenCharacter) {
  CharacterRecord r = Generation(*characters.create(account, "Hero", 1), 1, 200);
  ASSERT_TRUE(characters.save(r, 1));
  const std::int64_t id = r.id;
  // An SQLite connection must not be carried across a fork, so the parent closes its own first.
  // The fixture's accounts and characters refer into this store and cannot be used from here on.
  store.reset();

  std::int32_t lastGeneration = 1;
  for (int round = 0; round < 4; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves generation after generation as fast as it can until it is killed.
      auto own = database.open();
      CharacterRecord base = *own->characters().load(id);
      // Has no way out, so the child does not run on into the parent's part of the test.
      for (std::int32_t g = 2;; ++g) {
        CharacterRecord next = Generation(base, g, 200);
        own->characters().save(next, g);
      }
    }
    // 60, 97, 134 and 171 ms, so that the kill meets the saves at different points.
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + round * 37));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and its hold on the database with it, before the
    // database is opened again.
    waitpid(child, &status, 0);
    // A child that ended by itself would not have been cut off in a save.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto check = database.open();
    if (GetParam() == test::Backend::Sqlite) {
      EXPECT_EQ(check->connection().query("PRAGMA integrity_check").text(0, 0), "ok");
    }
    auto loaded = check->characters().load(id);
    ASSERT_TRUE(loaded);
    // Fills the loaded record again from its own coins. Fields Generation leaves alone, such as
    // the id, match by themselves; all others must belong to that one generation. The 200 slots
    // must be the same number the child uses.
    CharacterRecord expected = Generation(*loaded, GenerationOf(*loaded), 200);
    EXPECT_EQ(*loaded, expected) << "round " << round << " generation " << GenerationOf(*loaded);
    lastGeneration = GenerationOf(*loaded);
  }
  // Checked after all rounds, since a child killed before its first save leaves the character as
  // it was. Children start at generation 2, so a 1 here means that none of them saved.
  EXPECT_GT(lastGeneration, 1) << "the children saved before they were killed";
}
