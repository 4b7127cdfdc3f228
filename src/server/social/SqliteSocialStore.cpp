/*
 * Reads and writes guilds and friend lists through SQL, keeping the order of each list in a
 * position column. A save replaces the whole list within one transaction: old rows are deleted and
 * the given entries are written with their index as position. Loads join the characters table for
 * names and levels, so an entry whose character has no row there is left out.
 */
#include "server/social/SqliteSocialStore.hpp"

#include <map>

#include "server/store/RowInserter.hpp"
#include "server/store/SqlConnection.hpp"
#include "server/store/SqlTransaction.hpp"

namespace tessera {

namespace {
// A character is shown in lists at its highest class level.
constexpr std::string_view kLevelOf =
    "(SELECT COALESCE(MAX(level), 1) FROM character_classes WHERE character_id = c.id)";
}  // namespace

std::vector<Guild> SqliteSocialStore::loadGuilds() {
  // Collected by name first, so each member row can find its guild; the map also sets the order of
  // the result.
  std::map<std::string, Guild> byName;
  SqlRows guilds = db_.query("SELECT name, notice FROM guilds ORDER BY name");
  for (std::size_t i = 0; i < guilds.size(); ++i) {
    Guild g;
    g.name = guilds.text(i, 0);
    g.notice = guilds.text(i, 1);
    byName[g.name] = std::move(g);
  }
  // kLevelOf refers to c.id, so a query that uses it must give the characters table the alias c.
  SqlRows members = db_.query(std::string("SELECT m.guild, m.character_id, c.name, ") + std::string(kLevelOf) +
                              ", m.rank FROM guild_members m JOIN characters c ON c.id = m.character_id "
                              "ORDER BY m.guild, m.position");
  for (std::size_t i = 0; i < members.size(); ++i) {
    auto it = byName.find(members.text(i, 0));
    // A member row that names a guild without a record is skipped.
    if (it == byName.end()) continue;
    GuildMember m;
    m.id = static_cast<std::uint32_t>(members.int64(i, 1));
    m.name = members.text(i, 2);
    m.level = members.int32(i, 3);
    m.rank = static_cast<GuildRank>(members.int32(i, 4));
    it->second.members.push_back(std::move(m));
  }
  std::vector<Guild> out;
  for (auto& [name, g] : byName) {
    // A guild with no members is held back from the result, but its record stays in the table.
    if (!g.members.empty()) out.push_back(std::move(g));
  }
  return out;
}

void SqliteSocialStore::saveGuild(const Guild& guild) {
  SqlTransaction t(db_);
  db_.query("INSERT INTO guilds (name, notice) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET notice = excluded.notice",
            {guild.name, guild.notice});
  // Clearing the rows first drops members who are no longer listed; those who remain are inserted
  // again below with their new rank and position.
  db_.query("DELETE FROM guild_members WHERE guild = ?", {guild.name});
  for (std::size_t i = 0; i < guild.members.size(); ++i) {
    const GuildMember& m = guild.members[i];
    // A member of another guild is moved here: one guild per character, kept by the key.
    db_.query(
        "INSERT INTO guild_members (character_id, guild, rank, position) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (character_id) DO UPDATE SET guild = excluded.guild, rank = excluded.rank, "
        "position = excluded.position",
        {static_cast<std::int64_t>(m.id), guild.name, static_cast<std::int32_t>(m.rank), static_cast<std::int64_t>(i)});
  }
  t.commit();
}

void SqliteSocialStore::removeGuild(const std::string& name) {
  // Both deletes share a transaction, so the guild's record and its member rows disappear
  // together.
  SqlTransaction t(db_);
  db_.query("DELETE FROM guild_members WHERE guild = ?", {name});
  db_.query("DELETE FROM guilds WHERE name = ?", {name});
  t.commit();
}

std::vector<StoredFriend> SqliteSocialStore::loadFriends(std::uint32_t characterId) {
  std::vector<StoredFriend> out;
  SqlRows rows = db_.query(std::string("SELECT f.other_id, f.ignored, c.name, ") + std::string(kLevelOf) +
                               " FROM friends f JOIN characters c ON c.id = f.other_id WHERE f.character_id = ? "
                               "ORDER BY f.position",
                           {static_cast<std::int64_t>(characterId)});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out.push_back({static_cast<std::uint32_t>(rows.int64(i, 0)), rows.int64(i, 1) != 0, rows.text(i, 2), rows.int32(i, 3)});
  }
  return out;
}

void SqliteSocialStore::saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) {
  SqlTransaction t(db_);
  db_.query("DELETE FROM friends WHERE character_id = ?", {static_cast<std::int64_t>(characterId)});
  // One row per other character: a repeated entry keeps its last place, as a replace did.
  std::map<std::uint32_t, std::size_t> last;
  // For the ids 7, 9, 7 this ends with 7 at index 2 and 9 at index 1, so the loop below skips
  // index 0 and writes 9, then 7. Positions may have gaps, as loading only sorts by them.
  for (std::size_t i = 0; i < entries.size(); ++i) last[entries[i].characterId] = i;
  // The 4 matches the four columns named here and the four values given to each add.
  RowInserter rows(db_, "INSERT INTO friends (character_id, other_id, ignored, position)", 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (last[entries[i].characterId] != i) continue;
    rows.add({static_cast<std::int64_t>(characterId), static_cast<std::int64_t>(entries[i].characterId),
              entries[i].ignored, static_cast<std::int64_t>(i)});
  }
  // Flushed before the commit so that rows still held by the inserter become part of the
  // transaction.
  rows.flush();
  t.commit();
}

bool SqliteSocialStore::characterExists(const std::string& name) {
  // Both sides are lowered by the database, whose own rules decide which letters fold; SQLite's
  // built-in lower handles ASCII letters only.
  return !db_.query("SELECT 1 FROM characters WHERE lower(name) = lower(?) LIMIT 1", {name}).empty();
}

}  // namespace tessera
