/*
 * Loads and saves whole characters, whose data is spread over a main row and several tables keyed
 * by the character's id. Every save first passes the limits check, then runs in one transaction: a
 * whole save writes everything the store owns, while progress and snapshot saves leave gold, items
 * and looks alone. Loading reads the main row first and then fills the same record table by table,
 * dropping indexes that do not fit its arrays. Deliveries and stall entries are loaded here but
 * not written by any save.
 */
#include "server/store/CharacterStore.hpp"

#include <cmath>
#include <set>
#include <string>

#include "server/store/DeliveryStore.hpp"
#include "server/store/RowInserter.hpp"
#include "server/store/SqlConnection.hpp"
#include "server/store/SqlTransaction.hpp"
#include "server/store/StallStore.hpp"

namespace tessera {

namespace {

// These numbers are stored in the container column and read back by loadItems, so changing one
// would move the items of saved characters to another list.
constexpr int kEquipment = 0;
constexpr int kInventory = 1;
constexpr int kBank = 2;

// Ends in an open WHERE that the caller completes. readMain reads by position, so a new column
// belongs at the end or every later index shifts: gold_bank is 11 and craft_item_hash 19, for
// example.
constexpr std::string_view kSelectMain =
    "SELECT id, account_id, name, current_class, gold, coins, zone, pos_x, pos_y, created, saved, gold_bank, "
    "bank_size, stall_size, daily_coins, daily_coins_day, vip_until, grade, renames, craft_item_hash, craft_rarity, craft_level, "
    "craft_class, craft_sell_price, craft_finish FROM characters WHERE ";

// Reads row 0 without checking that it exists, so the caller must have ruled out an empty result,
// as load does.
CharacterRecord readMain(const SqlRows& rows) {
  CharacterRecord r;
  r.id = rows.int64(0, 0);
  r.accountId = rows.int64(0, 1);
  r.name = rows.text(0, 2);
  r.currentClass = static_cast<std::uint8_t>(rows.int32(0, 3));
  r.gold = rows.int64(0, 4);
  r.coins = rows.int64(0, 5);
  r.zone = rows.text(0, 6);
  r.positionX = static_cast<float>(rows.real(0, 7));
  r.positionY = static_cast<float>(rows.real(0, 8));
  r.created = rows.int64(0, 9);
  r.saved = rows.int64(0, 10);
  r.goldBank = rows.int64(0, 11);
  r.bankSize = rows.int32(0, 12);
  r.stallSize = rows.int32(0, 13);
  r.dailyCoins = rows.int32(0, 14);
  r.dailyCoinsDay = rows.int64(0, 15);
  r.vipUntil = rows.int64(0, 16);
  r.grade = static_cast<std::uint8_t>(rows.int32(0, 17));
  r.renames = rows.int32(0, 18);
  // The level is an unsigned 32-bit value, so it is read as 64 bits and then narrowed; a signed
  // 32-bit read could not hold its upper half.
  r.craft = {rows.int32(0, 19),
             static_cast<std::uint8_t>(rows.int32(0, 20)),
             static_cast<std::uint32_t>(rows.int64(0, 21)),
             static_cast<std::uint8_t>(rows.int32(0, 22)),
             rows.int64(0, 23),
             rows.int64(0, 24)};
  return r;
}

// Reads seven neighbouring columns starting at `first`, in the order of StoredItemSlot's fields:
// with first = 2, the hash comes from column 2 and the sell price from column 8.
StoredItemSlot readSlot(const SqlRows& rows, std::size_t row, std::size_t first) {
  return {rows.int32(row, first),
          rows.int32(row, first + 1),
          static_cast<std::uint32_t>(rows.int64(row, first + 2)),
          static_cast<std::uint8_t>(rows.int64(row, first + 3)),
          rows.int64(row, first + 4) != 0,
          static_cast<std::uint8_t>(rows.int64(row, first + 5)),
          rows.int64(row, first + 6)};
}

// A list of exactly kMaxSlots passes, its last index being kMaxSlots - 1, which matches the `slot
// < ?` filter in loadItems. Amount 0 is an empty slot and is allowed; only negative amounts are
// refused.
bool slotsWithinLimits(const std::vector<StoredItemSlot>& slots) {
  if (slots.size() > CharacterStore::kMaxSlots) return false;
  for (const StoredItemSlot& s : slots) {
    if (s.amount < 0) return false;
  }
  return true;
}

}  // namespace

// Works on bytes, so the length limit counts bytes and a letter outside ASCII is refused at its
// first UTF-8 byte. create, rename and loadByName all ask this before their first query.
bool CharacterStore::IsAllowedName(std::string_view name) {
  if (name.empty() || name.size() > kNameMaxLength) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The gate in front of every save of an existing character: a record that fails is not written at
// all, rather than cut down to fit. The list limits are the same constants that the load queries
// use as LIMIT, so a list read back does not exceed what the next save accepts.
bool CharacterStore::WithinLimits(const CharacterRecord& r) {
  // currentClass is an index into the per-class arrays, so a value equal to kClassCount is already
  // out of range.
  if (r.currentClass >= kClassCount || r.gold < 0 || r.coins < 0 || r.goldBank < 0 || r.bankSize < 0 ||
      r.stallSize < 0) {
    return false;
  }
  if (r.dailyCoins < 0 || r.grade > 3 || r.renames < 0) return false;
  if (!slotsWithinLimits(r.equipment) || !slotsWithinLimits(r.inventory) || !slotsWithinLimits(r.bank)) return false;
  if (r.cooldowns.size() > kMaxCooldowns || r.itemCooldowns.size() > kMaxCooldowns) return false;
  if (r.visualsWorn.size() > kMaxVisuals || r.visualsOwned.size() > kMaxVisuals) return false;
  std::set<std::string> owned;
  for (const std::string& name : r.visualsOwned) {
    // insert().second is false when the name is already in the set, so a repeated name refuses the
    // whole record.
    if (name.empty() || name.size() > kMaxVisualNameLength || !owned.insert(name).second) return false;
  }
  // A non-finite real is stored as NULL or refused, so it would fail the save half-way or not
  // load back.
  if (!std::isfinite(r.positionX) || !std::isfinite(r.positionY)) return false;
  // One row per skill: a repeated skill would load back as one entry.
  std::set<std::int32_t> skills;
  for (const StoredCooldown& c : r.cooldowns) {
    if (!std::isfinite(c.remaining) || !skills.insert(c.skillHash).second) return false;
  }
  std::set<std::string> titles;
  if (r.titles.size() > kMaxTitles) return false;
  for (const std::string& title : r.titles) {
    if (title.empty() || title.size() > kMaxTitleLength || !titles.insert(title).second) return false;
  }
  // Stricter than the cooldowns, which need only be finite: the brew's remaining time must not be
  // negative either. Zero is valid and means that no brew is at work.
  if (!std::isfinite(r.xpBoost.remaining) || r.xpBoost.remaining < 0.0) return false;
  if (r.returnPoint && (!std::isfinite(r.returnPoint->x) || !std::isfinite(r.returnPoint->y))) return false;
  // Item cooldowns reuse StoredCooldown, so skillHash holds the category hash here. They get a set
  // of their own because a category and a skill may share a number without being duplicates.
  std::set<std::int32_t> categories;
  for (const StoredCooldown& c : r.itemCooldowns) {
    if (!std::isfinite(c.remaining) || !categories.insert(c.skillHash).second) return false;
  }
  return true;
}

// Returns nothing for a bad name, an unknown account or a name in use. The record handed back
// holds the defaults plus id, account, name and creation time; its `saved` stays 0, since no save
// has happened yet.
std::optional<CharacterRecord> CharacterStore::create(std::int64_t accountId, std::string_view name,
                                                      std::int64_t now) {
  if (!IsAllowedName(name)) return std::nullopt;
  if (db_.query("SELECT 1 FROM accounts WHERE id = ?", {accountId}).empty()) return std::nullopt;
  CharacterRecord record;
  record.accountId = accountId;
  record.name = std::string(name);
  record.created = now;
  SqlTransaction tx(db_);
  // As for a rename: "Bob" and "bob" are one name to the players who read it.
  if (!db_.query("SELECT 1 FROM characters WHERE lower(name) = lower(?)", {name}).empty()) return std::nullopt;
  // The lookup above can miss a name that another connection inserts just after it. ON CONFLICT
  // then turns an exact clash into an empty result instead of an error, and that is reported like
  // any other taken name.
  SqlRows inserted = db_.query(
      "INSERT INTO characters (account_id, name, created) VALUES (?, ?, ?) ON CONFLICT (name) DO NOTHING RETURNING id",
      {accountId, name, now});
  if (inserted.empty()) return std::nullopt;
  record.id = inserted.int64(0, 0);
  // Gives the new character its class and experience rows at once. The foreign key value is the id
  // just returned, so this has to follow the insert.
  writeProgress(record);
  tx.commit();
  return record;
}

bool CharacterStore::exists(std::int64_t id) { return !db_.query("SELECT 1 FROM characters WHERE id = ?", {id}).empty(); }

// Writes everything, as a whole save does, but takes the record as const: the new time goes into
// the stored row through a copy, and the caller's `saved` keeps its old value.
bool CharacterStore::write(const CharacterRecord& record, std::int64_t now) {
  // The main row is written by an UPDATE whose count is not looked at, so a missing character has
  // to be caught here, before rows for its id go into the other tables.
  if (!WithinLimits(record) || !exists(record.id)) return false;
  CharacterRecord stamped = record;
  stamped.saved = now;
  SqlTransaction tx(db_);
  writeMain(stamped);
  writeProgress(stamped);
  writeItems(stamped);
  writeCooldowns(stamped);
  writeLooks(stamped);
  tx.commit();
  return true;
}

// Runs as a batch of one, so true means that this record passed the checks and was committed.
bool CharacterStore::save(CharacterRecord& record, std::int64_t now) { return saveMany({&record}, now) == 1; }

int CharacterStore::saveMany(const std::vector<CharacterRecord*>& records, std::int64_t now) {
  return saveEach(records, now, SaveKind::Whole);
}

int CharacterStore::saveProgress(const std::vector<CharacterRecord*>& records, std::int64_t now) {
  return saveEach(records, now, SaveKind::Progress);
}

int CharacterStore::saveSnapshot(const std::vector<CharacterRecord*>& records, std::int64_t takenAt) {
  return saveEach(records, takenAt, SaveKind::Snapshot);
}

// Shared body of the batch saves. Null, over-limit or missing characters are skipped without
// stopping the others, and the result counts those written; with three records of which one is
// over a limit, it is 2. The written ones share one transaction, so they are committed together.
int CharacterStore::saveEach(const std::vector<CharacterRecord*>& records, std::int64_t now, SaveKind kind) {
  std::vector<CharacterRecord*> saved;
  SqlTransaction tx(db_);
  for (CharacterRecord* record : records) {
    if (record == nullptr || !WithinLimits(*record)) continue;
    // A snapshot needs no separate lookup, because its UPDATE matches no row for a missing
    // character and reports that itself.
    if (kind != SaveKind::Snapshot && !exists(record->id)) continue;
    // The time is set on a copy, so if a query throws before the commit, the caller's record does
    // not claim a save that never held.
    CharacterRecord stamped = *record;
    stamped.saved = now;
    switch (kind) {
      case SaveKind::Whole:
        writeMain(stamped);
        writeItems(stamped);
        writeLooks(stamped);
        break;
      case SaveKind::Progress:
        // Only class, zone, position and save time of the main row. Gold, gems, items and looks
        // stay as stored, so they change only through a whole save or through other statements.
        writePlace(stamped);
        break;
      case SaveKind::Snapshot:
        // Gone, or written whole since the snapshot: the stored save is the newer one.
        if (!writePlaceIfOlder(stamped)) continue;
        break;
    }
    // Common to all three kinds, and after the switch so that a refused snapshot never gets here.
    writeProgress(stamped);
    writeCooldowns(stamped);
    saved.push_back(record);
  }
  tx.commit();
  // Only once the commit holds do the records say they are saved.
  for (CharacterRecord* record : saved) record->saved = now;
  return static_cast<int>(saved.size());
}

// Leaves out account, name and creation time. A record loaded before a rename therefore does not
// bring the old name back when it is saved.
void CharacterStore::writeMain(const CharacterRecord& r) {
  db_.query(
      "UPDATE characters SET current_class = ?, gold = ?, coins = ?, zone = ?, pos_x = ?, pos_y = ?, saved = ?, "
      "gold_bank = ?, bank_size = ?, stall_size = ?, daily_coins = ?, daily_coins_day = ?, vip_until = ?, grade = ?, renames = ?, "
      "craft_item_hash = ?, craft_rarity = ?, craft_level = ?, craft_class = ?, craft_sell_price = ?, craft_finish = ? "
      "WHERE id = ?",
      {static_cast<std::int32_t>(r.currentClass), r.gold, r.coins, r.zone, static_cast<double>(r.positionX),
       static_cast<double>(r.positionY), r.saved, r.goldBank, r.bankSize, r.stallSize, r.dailyCoins, r.dailyCoinsDay, r.vipUntil,
       static_cast<std::int32_t>(r.grade), r.renames, r.craft.itemHash, static_cast<std::int32_t>(r.craft.rarity),
       static_cast<std::int64_t>(r.craft.level), static_cast<std::int32_t>(r.craft.classAttribution), r.craft.sellPrice,
       r.craft.finish, r.id});
}

// The columns of the main row that a progress save may touch; a column added here would be
// overwritten by every such save.
void CharacterStore::writePlace(const CharacterRecord& r) {
  db_.query("UPDATE characters SET current_class = ?, zone = ?, pos_x = ?, pos_y = ?, saved = ? WHERE id = ?",
            {static_cast<std::int32_t>(r.currentClass), r.zone, static_cast<double>(r.positionX),
             static_cast<double>(r.positionY), r.saved, r.id});
}

// Test and write are one statement, so no other save can slip in between them. The comparison is
// strict: with a stored time of 100, a snapshot taken at 100 is refused and one taken at 101 is
// written.
bool CharacterStore::writePlaceIfOlder(const CharacterRecord& r) {
  SqlRows updated =
      db_.query("UPDATE characters SET current_class = ?, zone = ?, pos_x = ?, pos_y = ?, saved = ? WHERE id = ? AND saved < ?",
                {static_cast<std::int32_t>(r.currentClass), r.zone, static_cast<double>(r.positionX),
                 static_cast<double>(r.positionY), r.saved, r.id, r.saved});
  return updated.affected == 1;
}

// The arrays have a fixed size, so each entry is updated in place or inserted if missing, and no
// row needs deleting. This is also what lets create use it for a character that has no rows yet.
void CharacterStore::writeProgress(const CharacterRecord& r) {
  for (int c = 0; c < kClassCount; ++c) {
    db_.query(
        "INSERT INTO character_classes (character_id, class_index, level, spell_extra) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (character_id, class_index) DO UPDATE SET level = excluded.level, spell_extra = excluded.spell_extra",
        {r.id, c, r.classLevels[c], r.spellExtra[c] != 0 ? 1 : 0});
  }
  for (int t = 0; t < kExperienceTypeCount; ++t) {
    db_.query(
        "INSERT INTO character_experience (character_id, track, level, experience) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (character_id, track) DO UPDATE SET level = excluded.level, experience = excluded.experience",
        {r.id, t, r.experience[t].level, r.experience[t].experience});
  }
}

// Replaces all rows, because an update by slot would leave the old tail behind when a list gets
// shorter. It relies on the caller's transaction to keep the delete and the inserts together.
void CharacterStore::writeItems(const CharacterRecord& r) {
  db_.query("DELETE FROM character_items WHERE character_id = ?", {r.id});
  RowInserter rows(db_,
                   "INSERT INTO character_items (character_id, container, slot, item_hash, amount, level, rarity, "
                   "linked, class_attribution, sell_price)",
                   10);
  auto add = [&](int container, const std::vector<StoredItemSlot>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const StoredItemSlot& s = slots[i];
      // Empty slots are written too, so both positions and length survive: an inventory of three
      // slots with only the first filled gives rows 0, 1 and 2 and loads back with three slots.
      rows.add({r.id, container, static_cast<std::int64_t>(i), s.itemHash, s.amount, s.level,
                static_cast<std::int32_t>(s.rarity), s.linked, static_cast<std::int32_t>(s.classAttribution),
                s.sellPrice});
    }
  };
  add(kEquipment, r.equipment);
  add(kInventory, r.inventory);
  add(kBank, r.bank);
  rows.flush();
}

// Part of every kind of save, as these times run down during play. The index is stored as position
// for skills, so their order is kept; item cooldowns have no such column and come back ordered by
// category hash.
void CharacterStore::writeCooldowns(const CharacterRecord& r) {
  db_.query("DELETE FROM character_cooldowns WHERE character_id = ?", {r.id});
  RowInserter rows(db_, "INSERT INTO character_cooldowns (character_id, skill_hash, remaining, position)", 4);
  for (std::size_t i = 0; i < r.cooldowns.size(); ++i) {
    rows.add({r.id, r.cooldowns[i].skillHash, r.cooldowns[i].remaining, static_cast<std::int64_t>(i)});
  }
  rows.flush();
  db_.query("DELETE FROM character_item_cooldowns WHERE character_id = ?", {r.id});
  RowInserter items(db_, "INSERT INTO character_item_cooldowns (character_id, category_hash, remaining)", 3);
  for (const StoredCooldown& c : r.itemCooldowns) items.add({r.id, c.skillHash, c.remaining});
  items.flush();
  // The brew runs down as the cooldowns do; its row goes once it has worn off.
  db_.query("DELETE FROM character_boosts WHERE character_id = ?", {r.id});
  const StoredBoost& b = r.xpBoost;
  // With no time left no row is written, so leftover percentages are dropped and the next load
  // gives an all-zero boost.
  if (b.remaining > 0.0) {
    db_.query(
        "INSERT INTO character_boosts (character_id, experience, melee, distance, magic, remaining) VALUES (?, ?, ?, ?, ?, ?)",
        {r.id, b.experience, b.melee, b.distance, b.magic, b.remaining});
  }
}

// Nothing is returned for an unknown id. The loaders below use record.id, which readMain sets, and
// mostly append to lists, so they expect a freshly read record and must run once each.
std::optional<CharacterRecord> CharacterStore::load(std::int64_t id) {
  SqlRows main = db_.query(std::string(kSelectMain) + "id = ?", {id});
  if (main.empty()) return std::nullopt;
  CharacterRecord record = readMain(main);
  loadProgress(record);
  loadItems(record);
  loadCooldowns(record);
  loadTitles(record);
  loadDeliveries(record);
  loadLooks(record);
  return record;
}

bool CharacterStore::rename(std::int64_t id, std::string_view name) {
  if (!IsAllowedName(name)) return false;
  // Leaving out the character's own id lets it change only the case of its name, such as "bob" to
  // "Bob", while another character's "BOB" still blocks it.
  if (!db_.query("SELECT 1 FROM characters WHERE lower(name) = lower(?) AND id <> ?", {name, id}).empty()) return false;
  return db_.query("UPDATE characters SET name = ? WHERE id = ?", {name, id}).affected > 0;
}

// Only finds the id and leaves the rest to load. The name is compared without the lower() that
// create and rename apply.
std::optional<CharacterRecord> CharacterStore::loadByName(std::string_view name) {
  if (!IsAllowedName(name)) return std::nullopt;
  SqlRows rows = db_.query("SELECT id FROM characters WHERE name = ?", {name});
  if (rows.empty()) return std::nullopt;
  return load(rows.int64(0, 0));
}

// A class or track without a row keeps the record's default, level 1 with no experience. Rows
// whose index does not fit the arrays are skipped, since writing them would go past the end.
void CharacterStore::loadProgress(CharacterRecord& r) {
  SqlRows classes =
      db_.query("SELECT class_index, level, spell_extra FROM character_classes WHERE character_id = ?", {r.id});
  for (std::size_t i = 0; i < classes.size(); ++i) {
    int c = classes.int32(i, 0);
    if (!IsValidClassIndex(c)) continue;
    r.classLevels[c] = classes.int32(i, 1);
    r.spellExtra[c] = classes.int32(i, 2) != 0 ? 1 : 0;
  }
  SqlRows tracks = db_.query("SELECT track, level, experience FROM character_experience WHERE character_id = ?", {r.id});
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    int t = tracks.int32(i, 0);
    if (t < 0 || t >= kExperienceTypeCount) continue;
    r.experience[t] = {static_cast<std::uint32_t>(tracks.int64(i, 1)), tracks.int64(i, 2)};
  }
}

void CharacterStore::loadItems(CharacterRecord& r) {
  SqlRows rows = db_.query(
      "SELECT container, slot, item_hash, amount, level, rarity, linked, class_attribution, sell_price "
      "FROM character_items WHERE character_id = ? AND slot < ? ORDER BY container, slot",
      {r.id, static_cast<std::int64_t>(kMaxSlots)});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int container = rows.int32(i, 0);
    // Any container number other than the first two goes to the bank.
    auto& slots = container == kEquipment ? r.equipment : container == kInventory ? r.inventory : r.bank;
    auto slot = static_cast<std::size_t>(rows.int64(i, 1));
    // Grows the list up to the slot just read, so gaps become empty slots: if slot 4 is the first
    // row, the list becomes five long with 0 to 3 empty. The slot filter in the query bounds this
    // growth.
    if (slots.size() <= slot) slots.resize(slot + 1);
    slots[slot] = readSlot(rows, i, 2);
  }
}

void CharacterStore::loadCooldowns(CharacterRecord& r) {
  SqlRows rows = db_.query(
      "SELECT skill_hash, remaining FROM character_cooldowns WHERE character_id = ? ORDER BY position, skill_hash "
      "LIMIT ?",
      {r.id, static_cast<std::int64_t>(kMaxCooldowns)});
  for (std::size_t i = 0; i < rows.size(); ++i) r.cooldowns.push_back({rows.int32(i, 0), rows.real(i, 1)});
  SqlRows items = db_.query(
      "SELECT category_hash, remaining FROM character_item_cooldowns WHERE character_id = ? ORDER BY category_hash LIMIT ?",
      {r.id, static_cast<std::int64_t>(kMaxCooldowns)});
  for (std::size_t i = 0; i < items.size(); ++i) r.itemCooldowns.push_back({items.int32(i, 0), items.real(i, 1)});
  SqlRows boost = db_.query(
      "SELECT experience, melee, distance, magic, remaining FROM character_boosts WHERE character_id = ?", {r.id});
  if (!boost.empty()) {
    r.xpBoost = {boost.int32(0, 0), boost.int32(0, 1), boost.int32(0, 2), boost.int32(0, 3), boost.real(0, 4)};
  }
}

// Titles are owned, as the outfits are: written with them by a whole save only. They keep the
// order they were earned in. The way back of a return scroll goes with them: it is set by the
// use of a scroll, which saves the character whole.
void CharacterStore::writeTitles(const CharacterRecord& r) {
  db_.query("DELETE FROM character_titles WHERE character_id = ?", {r.id});
  RowInserter titles(db_, "INSERT INTO character_titles (character_id, title, position)", 3);
  for (std::size_t i = 0; i < r.titles.size(); ++i) titles.add({r.id, r.titles[i], static_cast<std::int64_t>(i)});
  titles.flush();
  db_.query("DELETE FROM character_returns WHERE character_id = ?", {r.id});
  if (r.returnPoint) {
    db_.query("INSERT INTO character_returns (character_id, pos_x, pos_y) VALUES (?, ?, ?)",
              {r.id, static_cast<double>(r.returnPoint->x), static_cast<double>(r.returnPoint->y)});
  }
}

void CharacterStore::loadTitles(CharacterRecord& r) {
  SqlRows titles = db_.query("SELECT title FROM character_titles WHERE character_id = ? ORDER BY position LIMIT ?",
                             {r.id, static_cast<std::int64_t>(kMaxTitles)});
  for (std::size_t i = 0; i < titles.size(); ++i) r.titles.push_back(titles.text(i, 0));
  // At most one row is written per character; without it returnPoint stays unset, which means no
  // way back is open.
  SqlRows back = db_.query("SELECT pos_x, pos_y FROM character_returns WHERE character_id = ?", {r.id});
  if (!back.empty()) r.returnPoint = StoredPoint{static_cast<float>(back.real(0, 0)), static_cast<float>(back.real(0, 1))};
}

// Two ways of writing: colours and hues have a fixed number of entries and are updated in place,
// while the worn and owned lists vary in length and are deleted and inserted anew.
void CharacterStore::writeLooks(const CharacterRecord& r) {
  RowInserter colors(db_,
                     "INSERT INTO character_colors (character_id, class_index, which, palette_index)", 4,
                     " ON CONFLICT (character_id, class_index, which) DO UPDATE SET palette_index = excluded.palette_index");
  for (int c = 0; c < kClassCount; ++c) {
    // The colour number is stored from 1, so colors[2][0] becomes class 2, which = 1; loadLooks
    // subtracts the 1 again.
    for (int w = 0; w < 3; ++w) colors.add({r.id, c, w + 1, static_cast<std::int32_t>(r.colors[c][w])});
  }
  colors.flush();
  RowInserter hues(db_, "INSERT INTO character_hues (character_id, part, value)", 3,
                   " ON CONFLICT (character_id, part) DO UPDATE SET value = excluded.value");
  for (int part = 0; part < 3; ++part) hues.add({r.id, part, r.hues[part]});
  hues.flush();
  db_.query("DELETE FROM character_visuals WHERE character_id = ?", {r.id});
  RowInserter worn(db_, "INSERT INTO character_visuals (character_id, slot, item_hash)", 3);
  for (std::size_t i = 0; i < r.visualsWorn.size(); ++i) worn.add({r.id, static_cast<std::int64_t>(i), r.visualsWorn[i]});
  worn.flush();
  db_.query("DELETE FROM character_owned_visuals WHERE character_id = ?", {r.id});
  RowInserter owned(db_, "INSERT INTO character_owned_visuals (character_id, name, position)", 3);
  for (std::size_t i = 0; i < r.visualsOwned.size(); ++i) owned.add({r.id, r.visualsOwned[i], static_cast<std::int64_t>(i)});
  owned.flush();
  writeTitles(r);
}

void CharacterStore::loadLooks(CharacterRecord& r) {
  SqlRows colors = db_.query("SELECT class_index, which, palette_index FROM character_colors WHERE character_id = ?", {r.id});
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const int c = colors.int32(i, 0);
    const int w = colors.int32(i, 1);
    // The range is checked before the subtraction, so a stored 0 cannot turn into index -1.
    if (IsValidClassIndex(c) && w >= 1 && w <= 3) r.colors[c][w - 1] = static_cast<std::uint8_t>(colors.int32(i, 2));
  }
  SqlRows hues = db_.query("SELECT part, value FROM character_hues WHERE character_id = ?", {r.id});
  for (std::size_t i = 0; i < hues.size(); ++i) {
    const int part = hues.int32(i, 0);
    if (part >= 0 && part < 3) r.hues[part] = hues.int32(i, 1);
  }
  SqlRows worn = db_.query("SELECT item_hash FROM character_visuals WHERE character_id = ? ORDER BY slot LIMIT ?",
                           {r.id, static_cast<std::int64_t>(kMaxVisuals)});
  for (std::size_t i = 0; i < worn.size(); ++i) r.visualsWorn.push_back(worn.int32(i, 0));
  SqlRows owned = db_.query(
      "SELECT name FROM character_owned_visuals WHERE character_id = ? ORDER BY position, name LIMIT ?",
      {r.id, static_cast<std::int64_t>(kMaxVisuals)});
  for (std::size_t i = 0; i < owned.size(); ++i) r.visualsOwned.push_back(owned.text(i, 0));
}

// Both lists belong to their own stores, which share this connection. They are a picture from the
// time of loading, and changing them in the record has no effect on the tables.
void CharacterStore::loadDeliveries(CharacterRecord& r) {
  r.deliveries = DeliveryStore(db_).list(r.id);
  r.stall = StallStore(db_).list(r.id);
}

// Ordered by id, so the list keeps a stable order between calls; it is empty when the account has
// no characters.
std::vector<std::int64_t> CharacterStore::listForAccount(std::int64_t accountId) {
  std::vector<std::int64_t> ids;
  SqlRows rows = db_.query("SELECT id FROM characters WHERE account_id = ? ORDER BY id", {accountId});
  for (std::size_t i = 0; i < rows.size(); ++i) ids.push_back(rows.int64(i, 0));
  return ids;
}

// False when no character had that id, so a second removal of the same one reports failure.
bool CharacterStore::remove(std::int64_t id) { return db_.query("DELETE FROM characters WHERE id = ?", {id}).affected > 0; }

}  // namespace tessera
