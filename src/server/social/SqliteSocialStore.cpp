#include "server/social/SqliteSocialStore.hpp"

#include <map>

#include "server/Database.hpp"
#include "server/Transaction.hpp"

namespace tessera {

namespace {
// A character is shown in lists at its highest class level.
constexpr std::string_view kLevelOf =
    "(SELECT COALESCE(MAX(level), 1) FROM character_classes WHERE character_id = c.id)";
}  // namespace

std::vector<Guild> SqliteSocialStore::loadGuilds() {
  std::map<std::string, Guild> byName;
  Statement guilds = db_.prepare("SELECT name, notice FROM guilds ORDER BY name");
  while (guilds.step()) {
    Guild g;
    g.name = guilds.text(0);
    g.notice = guilds.text(1);
    byName[g.name] = std::move(g);
  }
  Statement members = db_.prepare(std::string("SELECT m.guild, m.character_id, c.name, ") + std::string(kLevelOf) +
                                  ", m.rank FROM guild_members m JOIN characters c ON c.id = m.character_id "
                                  "ORDER BY m.guild, m.position");
  while (members.step()) {
    auto it = byName.find(members.text(0));
    if (it == byName.end()) continue;
    GuildMember m;
    m.id = static_cast<std::uint32_t>(members.int64(1));
    m.name = members.text(2);
    m.level = members.int32(3);
    m.rank = static_cast<GuildRank>(members.int32(4));
    it->second.members.push_back(std::move(m));
  }
  std::vector<Guild> out;
  for (auto& [name, g] : byName) {
    if (!g.members.empty()) out.push_back(std::move(g));
  }
  return out;
}

void SqliteSocialStore::saveGuild(const Guild& guild) {
  Transaction t(db_);
  db_.prepare("INSERT INTO guilds (name, notice) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE SET notice = ?2")
      .bind(1, guild.name)
      .bind(2, guild.notice)
      .run();
  db_.prepare("DELETE FROM guild_members WHERE guild = ?1").bind(1, guild.name).run();
  for (std::size_t i = 0; i < guild.members.size(); ++i) {
    const GuildMember& m = guild.members[i];
    // A member of another guild is moved here: one guild per character, kept by the key.
    db_.prepare("INSERT OR REPLACE INTO guild_members (character_id, guild, rank, position) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, static_cast<std::int64_t>(m.id))
        .bind(2, guild.name)
        .bind(3, static_cast<std::int32_t>(m.rank))
        .bind(4, static_cast<std::int64_t>(i))
        .run();
  }
  t.commit();
}

void SqliteSocialStore::removeGuild(const std::string& name) {
  Transaction t(db_);
  db_.prepare("DELETE FROM guild_members WHERE guild = ?1").bind(1, name).run();
  db_.prepare("DELETE FROM guilds WHERE name = ?1").bind(1, name).run();
  t.commit();
}

std::vector<StoredFriend> SqliteSocialStore::loadFriends(std::uint32_t characterId) {
  std::vector<StoredFriend> out;
  Statement s = db_.prepare(std::string("SELECT f.other_id, f.ignored, c.name, ") + std::string(kLevelOf) +
                            " FROM friends f JOIN characters c ON c.id = f.other_id WHERE f.character_id = ?1 "
                            "ORDER BY f.position");
  s.bind(1, static_cast<std::int64_t>(characterId));
  while (s.step()) {
    out.push_back({static_cast<std::uint32_t>(s.int64(0)), s.int64(1) != 0, s.text(2), s.int32(3)});
  }
  return out;
}

void SqliteSocialStore::saveFriends(std::uint32_t characterId, const std::vector<StoredFriend>& entries) {
  Transaction t(db_);
  db_.prepare("DELETE FROM friends WHERE character_id = ?1").bind(1, static_cast<std::int64_t>(characterId)).run();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    db_.prepare("INSERT OR REPLACE INTO friends (character_id, other_id, ignored, position) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, static_cast<std::int64_t>(characterId))
        .bind(2, static_cast<std::int64_t>(entries[i].characterId))
        .bind(3, entries[i].ignored)
        .bind(4, static_cast<std::int64_t>(i))
        .run();
  }
  t.commit();
}

bool SqliteSocialStore::characterExists(const std::string& name) {
  Statement s = db_.prepare("SELECT 1 FROM characters WHERE name = ?1 COLLATE NOCASE LIMIT 1");
  s.bind(1, name);
  return s.step();
}

}  // namespace tessera
