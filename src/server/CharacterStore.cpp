/*
 * Stores characters in SQLite as one main row each, with child rows for class levels, experience,
 * items, cooldowns and looks. Saving runs through saveMany, which checks each record and writes
 * all its parts inside one transaction; loading reads the main row and then fills in the same
 * parts. Both sides must agree on column order, container numbers and index ranges. Lists that can
 * shrink are deleted and inserted again, while tables with a fixed set of rows are updated in
 * place.
 */
#include "server/CharacterStore.hpp"

#include <sqlite3.h>

#include <cmath>
#include <set>

#include "server/Database.hpp"
#include "server/Transaction.hpp"

namespace tessera {

namespace {

// These numbers are stored in the container column, so changing them would move the items of
// existing characters.
constexpr int kEquipment = 0;
constexpr int kInventory = 1;

// readMain reads by position: pos_x, for one, is index 7. A new column belongs at the end or
// shifts the indices there.
constexpr std::string_view kMainColumns =
    "id, account_id, name, current_class, gold, coins, zone, pos_x, pos_y, created, saved";

std::string selectMain(std::string_view where) {
  // The condition becomes part of the SQL text, so values belong in placeholders that the caller
  // binds.
  return "SELECT " + std::string(kMainColumns) + " FROM characters WHERE " + std::string(where);
}

CharacterRecord readMain(const Statement& row) {
  CharacterRecord r;
  r.id = row.int64(0);
  r.accountId = row.int64(1);
  r.name = row.text(2);
  r.currentClass = static_cast<std::uint8_t>(row.int32(3));
  r.gold = row.int64(4);
  r.coins = row.int64(5);
  r.zone = row.text(6);
  r.positionX = static_cast<float>(row.real(7));
  r.positionY = static_cast<float>(row.real(8));
  r.created = row.int64(9);
  r.saved = row.int64(10);
  return r;
}

}  // namespace

bool CharacterStore::IsAllowedName(std::string_view name) {
  if (name.empty() || name.size() > kNameMaxLength) return false;
  for (char c : name) {
    // Only ASCII letters, digits and the underscore pass, so the length limit in bytes is also one
    // in characters.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<CharacterRecord> CharacterStore::create(std::int64_t accountId, std::string_view name,
                                                      std::int64_t now) {
  // The full load serves as the test for a taken name. A bad name, a taken name and an unknown
  // account all return empty before anything is written.
  if (!IsAllowedName(name) || loadByName(name)) return std::nullopt;
  auto account = db_.prepare("SELECT 1 FROM accounts WHERE id = ?");
  if (!account.bind(1, accountId).step()) return std::nullopt;
  CharacterRecord record;
  record.accountId = accountId;
  record.name = std::string(name);
  record.created = now;
  // Covers the character's row and its first progress rows, so that neither is committed without
  // the other.
  Transaction tx(db_);
  db_.prepare("INSERT INTO characters (account_id, name, created) VALUES (?, ?, ?)")
      .bind(1, accountId).bind(2, name).bind(3, now).run();
  // Must be read before saveProgress, whose own inserts could replace the connection's last row
  // id.
  record.id = sqlite3_last_insert_rowid(db_.handle());
  // Writes the record's default levels and experience, so these rows exist from the start. Items,
  // cooldowns and looks get theirs with the first save.
  saveProgress(record);
  tx.commit();
  return record;
}

bool CharacterStore::withinLimits(const CharacterRecord& r) {
  // currentClass is unsigned, so the upper bound is the only one it needs.
  if (r.currentClass >= kClassCount || r.gold < 0 || r.coins < 0) return false;
  // Loading stops at these same limits, so a longer list would lose its tail on the way back; the
  // whole record is refused instead.
  if (r.equipment.size() > kMaxSlots || r.inventory.size() > kMaxSlots || r.cooldowns.size() > kMaxCooldowns) {
    return false;
  }
  // SQLite stores NaN as NULL, so a non-finite value would fail the save half-way or not load back.
  if (!std::isfinite(r.positionX) || !std::isfinite(r.positionY)) return false;
  for (const auto* slots : {&r.equipment, &r.inventory}) {
    for (const StoredItemSlot& s : *slots) {
      // Zero is allowed; one negative amount refuses the whole record.
      if (s.amount < 0) return false;
    }
  }
  if (r.visualsWorn.size() > kMaxVisuals || r.visualsOwned.size() > kMaxVisuals) return false;
  std::set<std::string> owned;
  for (const std::string& name : r.visualsOwned) {
    // The set finds repeats: with "a" listed twice, the second insert reports false and the record
    // is refused. saveLooks inserts these names without a conflict clause.
    if (name.empty() || name.size() > kMaxVisualNameLength || !owned.insert(name).second) return false;
  }
  // One row per skill: a repeated skill would load back as one entry.
  std::set<std::int32_t> skills;
  for (const StoredCooldown& c : r.cooldowns) {
    if (!std::isfinite(c.remaining) || !skills.insert(c.skillHash).second) return false;
  }
  return true;
}

bool CharacterStore::exists(std::int64_t id) {
  auto& query = db_.cached("SELECT 1 FROM characters WHERE id = ?");
  bool found = query.bind(1, id).step();
  query.reset();  // a cached query left on a row would hold its read snapshot open
  return found;
}

void CharacterStore::write(const CharacterRecord& record, std::int64_t now) {
  // The time goes into a copy, because the caller's record must not claim to be saved before the
  // commit.
  CharacterRecord stamped = record;
  stamped.saved = now;
  saveMain(stamped);
  saveProgress(stamped);
  saveItems(stamped);
  saveCooldowns(stamped);
  saveLooks(stamped);
}

bool CharacterStore::save(CharacterRecord& record, std::int64_t now) {
  // The count is 0 when the record was skipped for its limits or because its row is gone.
  return saveMany({&record}, now) == 1;
}

int CharacterStore::saveMany(const std::vector<CharacterRecord*>& records, std::int64_t now) {
  std::vector<CharacterRecord*> saved;
  Transaction tx(db_);
  for (CharacterRecord* record : records) {
    // A record that fails a check is skipped and the others are still saved, so a caller that
    // needs all of them must compare the returned count with its own. The check for existence
    // matters because the UPDATE in saveMain would match no row without reporting it.
    if (record == nullptr || !withinLimits(*record) || !exists(record->id)) continue;
    write(*record, now);
    saved.push_back(record);
  }
  tx.commit();
  // Only once the commit holds do the records say they are saved.
  for (CharacterRecord* record : saved) record->saved = now;
  return static_cast<int>(saved.size());
}

void CharacterStore::saveMain(const CharacterRecord& r) {
  auto& stmt = db_.cached(
      "UPDATE characters SET current_class = ?, gold = ?, coins = ?, zone = ?, pos_x = ?, pos_y = ?, "
      "saved = ? WHERE id = ?");
  stmt.bind(1, static_cast<std::int32_t>(r.currentClass)).bind(2, r.gold).bind(3, r.coins).bind(4, r.zone);
  stmt.bind(5, static_cast<double>(r.positionX)).bind(6, static_cast<double>(r.positionY));
  stmt.bind(7, r.saved).bind(8, r.id);
  stmt.run();
}

void CharacterStore::saveProgress(const CharacterRecord& r) {
  // One row per class, replaced on conflict: the set of classes is fixed, so no row is ever left
  // over and nothing needs deleting first.
  auto& classes = db_.cached(
      "INSERT INTO character_classes (character_id, class_index, level) VALUES (?, ?, ?) "
      "ON CONFLICT (character_id, class_index) DO UPDATE SET level = excluded.level");
  for (int c = 0; c < kClassCount; ++c) {
    classes.bind(1, r.id).bind(2, c).bind(3, r.classLevels[c]);
    classes.run();
  }
  auto& tracks = db_.cached(
      "INSERT INTO character_experience (character_id, track, level, experience) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (character_id, track) DO UPDATE SET level = excluded.level, experience = excluded.experience");
  for (int t = 0; t < kExperienceTypeCount; ++t) {
    tracks.bind(1, r.id).bind(2, t).bind(3, r.experience[t].level).bind(4, r.experience[t].experience);
    tracks.run();
  }
}

void CharacterStore::saveItems(const CharacterRecord& r) {
  // Removing the old rows first keeps slots beyond the end of a list that became shorter from
  // coming back on the next load.
  db_.cached("DELETE FROM character_items WHERE character_id = ?").bind(1, r.id).run();
  auto& insert = db_.cached(
      "INSERT INTO character_items (character_id, container, slot, item_hash, amount, level, rarity, linked, "
      "class_attribution, sell_price) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto write = [&](int container, const std::vector<StoredItemSlot>& slots) {
    // Every slot is written, whatever it holds, with its index as the slot number. This keeps both
    // the positions and the length of the list.
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const StoredItemSlot& s = slots[i];
      insert.bind(1, r.id).bind(2, container).bind(3, static_cast<std::int64_t>(i)).bind(4, s.itemHash);
      insert.bind(5, s.amount).bind(6, s.level).bind(7, static_cast<std::int32_t>(s.rarity)).bind(8, s.linked);
      insert.bind(9, static_cast<std::int32_t>(s.classAttribution)).bind(10, s.sellPrice);
      insert.run();
    }
  };
  write(kEquipment, r.equipment);
  write(kInventory, r.inventory);
}

void CharacterStore::saveCooldowns(const CharacterRecord& r) {
  // Clears the skills that are no longer cooling down; the inserts below would only replace those
  // still listed.
  db_.cached("DELETE FROM character_cooldowns WHERE character_id = ?").bind(1, r.id).run();
  auto& insert = db_.cached(
      "INSERT INTO character_cooldowns (character_id, skill_hash, remaining) VALUES (?, ?, ?) "
      "ON CONFLICT (character_id, skill_hash) DO UPDATE SET remaining = excluded.remaining");
  for (const StoredCooldown& c : r.cooldowns) {
    insert.bind(1, r.id).bind(2, c.skillHash).bind(3, c.remaining);
    insert.run();
  }
}

std::optional<CharacterRecord> CharacterStore::load(std::int64_t id) {
  auto query = db_.prepare(selectMain("id = ?"));
  if (!query.bind(1, id).step()) return std::nullopt;
  // The main row gives the record its id, which the four loaders below use for their queries.
  CharacterRecord record = readMain(query);
  loadProgress(record);
  loadItems(record);
  loadCooldowns(record);
  loadLooks(record);
  return record;
}

std::optional<CharacterRecord> CharacterStore::loadByName(std::string_view name) {
  if (!IsAllowedName(name)) return std::nullopt;
  auto query = db_.prepare("SELECT id FROM characters WHERE name = ?");
  if (!query.bind(1, name).step()) return std::nullopt;
  // Only the id is looked up by name, so both ways of loading build the record in the same place.
  return load(query.int64(0));
}

void CharacterStore::loadProgress(CharacterRecord& r) {
  auto classes = db_.prepare("SELECT class_index, level FROM character_classes WHERE character_id = ?");
  classes.bind(1, r.id);
  while (classes.step()) {
    int c = classes.int32(0);
    // A row outside the known classes is skipped instead of writing past the array, and a class
    // without a row keeps the record's default.
    if (IsValidClassIndex(c)) r.classLevels[c] = classes.int32(1);
  }
  auto tracks = db_.prepare("SELECT track, level, experience FROM character_experience WHERE character_id = ?");
  tracks.bind(1, r.id);
  while (tracks.step()) {
    int t = tracks.int32(0);
    if (t < 0 || t >= kExperienceTypeCount) continue;
    // The level is an unsigned 32-bit value, so it is read as 64 bits: 3000000000 would not fit a
    // signed 32-bit read.
    r.experience[t] = {static_cast<std::uint32_t>(tracks.int64(1)), tracks.int64(2)};
  }
}

void CharacterStore::loadItems(CharacterRecord& r) {
  // The bound on slot limits how far a stored row can make the lists grow below.
  auto query = db_.prepare(
      "SELECT container, slot, item_hash, amount, level, rarity, linked, class_attribution, sell_price "
      "FROM character_items WHERE character_id = ? AND slot < ? ORDER BY container, slot");
  query.bind(1, r.id).bind(2, static_cast<std::int64_t>(kMaxSlots));
  while (query.step()) {
    // Any container other than the equipment goes to the inventory.
    auto& slots = query.int32(0) == kEquipment ? r.equipment : r.inventory;
    auto slot = static_cast<std::size_t>(query.int64(1));
    // Gaps become default slots: a first row with slot 3 makes the list 4 long, with 0 to 2 left
    // at their defaults.
    if (slots.size() <= slot) slots.resize(slot + 1);
    slots[slot] = {query.int32(2),
                   query.int32(3),
                   static_cast<std::uint32_t>(query.int64(4)),
                   static_cast<std::uint8_t>(query.int64(5)),
                   query.int64(6) != 0,
                   static_cast<std::uint8_t>(query.int64(7)),
                   query.int64(8)};
  }
}

void CharacterStore::loadCooldowns(CharacterRecord& r) {
  // The rows are read in rowid order and cut at the limit that withinLimits sets for saving.
  auto query = db_.prepare(
      "SELECT skill_hash, remaining FROM character_cooldowns WHERE character_id = ? ORDER BY rowid LIMIT ?");
  query.bind(1, r.id).bind(2, static_cast<std::int64_t>(kMaxCooldowns));
  while (query.step()) r.cooldowns.push_back({query.int32(0), query.real(1)});
}

void CharacterStore::saveLooks(const CharacterRecord& r) {
  auto& colors = db_.cached(
      "INSERT INTO character_colors (character_id, class_index, which, palette_index) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (character_id, class_index, which) DO UPDATE SET palette_index = excluded.palette_index");
  for (int c = 0; c < kClassCount; ++c) {
    for (int w = 0; w < 3; ++w) {
      // The column counts from 1 and the array from 0, so colour 0 is stored as 1; loadLooks takes
      // the 1 off again.
      colors.bind(1, r.id).bind(2, c).bind(3, w + 1).bind(4, static_cast<std::int32_t>(r.colors[c][w]));
      colors.run();
    }
  }
  auto& hues = db_.cached(
      "INSERT INTO character_hues (character_id, part, value) VALUES (?, ?, ?) "
      "ON CONFLICT (character_id, part) DO UPDATE SET value = excluded.value");
  for (int part = 0; part < 3; ++part) {
    // Unlike the colours, the hue parts are stored with their array index, 0 to 2.
    hues.bind(1, r.id).bind(2, part).bind(3, r.hues[part]);
    hues.run();
  }
  // Both lists of visuals may shrink, so their old rows go first, as with the items.
  db_.cached("DELETE FROM character_visuals WHERE character_id = ?").bind(1, r.id).run();
  auto& worn = db_.cached("INSERT INTO character_visuals (character_id, slot, item_hash) VALUES (?, ?, ?)");
  for (std::size_t i = 0; i < r.visualsWorn.size(); ++i) {
    // The list index is stored as the slot and gives loadLooks its order.
    worn.bind(1, r.id).bind(2, static_cast<std::int64_t>(i)).bind(3, r.visualsWorn[i]);
    worn.run();
  }
  db_.cached("DELETE FROM character_owned_visuals WHERE character_id = ?").bind(1, r.id).run();
  auto& owned = db_.cached("INSERT INTO character_owned_visuals (character_id, name) VALUES (?, ?)");
  for (const std::string& name : r.visualsOwned) {
    owned.bind(1, r.id).bind(2, name);
    owned.run();
  }
}

void CharacterStore::loadLooks(CharacterRecord& r) {
  auto colors = db_.prepare("SELECT class_index, which, palette_index FROM character_colors WHERE character_id = ?");
  colors.bind(1, r.id);
  while (colors.step()) {
    const int c = colors.int32(0);
    const int w = colors.int32(1);
    // The range is tested before 1 is subtracted, so a stored 0 cannot become index -1.
    if (IsValidClassIndex(c) && w >= 1 && w <= 3) r.colors[c][w - 1] = static_cast<std::uint8_t>(colors.int32(2));
  }
  auto hues = db_.prepare("SELECT part, value FROM character_hues WHERE character_id = ?");
  hues.bind(1, r.id);
  while (hues.step()) {
    const int part = hues.int32(0);
    if (part >= 0 && part < 3) r.hues[part] = hues.int32(1);
  }
  // The slot only sorts here: the hashes are appended one after another, so a gap in the stored
  // slots would close up.
  auto worn = db_.prepare("SELECT item_hash FROM character_visuals WHERE character_id = ? ORDER BY slot LIMIT ?");
  worn.bind(1, r.id).bind(2, static_cast<std::int64_t>(kMaxVisuals));
  while (worn.step()) r.visualsWorn.push_back(worn.int32(0));
  auto owned = db_.prepare("SELECT name FROM character_owned_visuals WHERE character_id = ? ORDER BY rowid LIMIT ?");
  owned.bind(1, r.id).bind(2, static_cast<std::int64_t>(kMaxVisuals));
  while (owned.step()) r.visualsOwned.push_back(owned.text(0));
}

std::vector<std::int64_t> CharacterStore::listForAccount(std::int64_t accountId) {
  std::vector<std::int64_t> ids;
  // Sorted by id for a stable order; an account without characters gives an empty list.
  auto query = db_.prepare("SELECT id FROM characters WHERE account_id = ? ORDER BY id");
  query.bind(1, accountId);
  while (query.step()) ids.push_back(query.int64(0));
  return ids;
}

bool CharacterStore::remove(std::int64_t id) {
  db_.prepare("DELETE FROM characters WHERE id = ?").bind(1, id).run();
  // An unknown id deletes nothing and returns false. The count must be read before another
  // statement changes rows on this connection.
  return sqlite3_changes(db_.handle()) > 0;
}

}  // namespace tessera
