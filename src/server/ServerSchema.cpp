/*
 * Holds the database layout as numbered SQL scripts, which Migrations returns in ascending order.
 * The order matters because later scripts refer to earlier tables: characters point to accounts,
 * and the social and looks tables point to characters. Deleting an account therefore cascades to
 * its tokens and characters, and from each character to its rows elsewhere. SQLite acts on these
 * foreign keys only on connections that have turned foreign_keys on.
 */
#include "server/ServerSchema.hpp"

namespace tessera {

namespace {

// An account may have several tokens, since only the hash must be unique. The index on account_id
// lets a lookup or a cascading delete find them without scanning the table. The schema does not
// act on expires, so a row stays until something deletes it.
constexpr std::string_view kAccounts = R"sql(
CREATE TABLE accounts (
  id          INTEGER PRIMARY KEY,
  name        TEXT NOT NULL UNIQUE,
  kind        INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),
  created     INTEGER NOT NULL,
  last_login  INTEGER NOT NULL DEFAULT 0,
  admin_level INTEGER NOT NULL DEFAULT 0 CHECK (admin_level BETWEEN 0 AND 3),
  banned      INTEGER NOT NULL DEFAULT 0 CHECK (banned IN (0, 1))
);
CREATE TABLE tokens (
  hash       BLOB PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created    INTEGER NOT NULL,
  expires    INTEGER NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
)sql";

// Character names are unique across all accounts, not just within one. The checks on gold and
// coins make an update that would go below zero fail instead of storing a debt. The composite keys
// allow one row per class, per track and per slot of a container, so slot 0 may be filled once in
// container 0 and once in container 1. The upper bound on levels, 4294967295, is the largest
// unsigned 32-bit value.
constexpr std::string_view kCharacters = R"sql(
CREATE TABLE characters (
  id            INTEGER PRIMARY KEY,
  account_id    INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name          TEXT NOT NULL UNIQUE,
  current_class INTEGER NOT NULL DEFAULT 0 CHECK (current_class BETWEEN 0 AND 3),
  gold          INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
  coins         INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  zone          TEXT NOT NULL DEFAULT '',
  pos_x         REAL NOT NULL DEFAULT 0,
  pos_y         REAL NOT NULL DEFAULT 0,
  created       INTEGER NOT NULL,
  saved         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX characters_by_account ON characters(account_id);
CREATE TABLE character_classes (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  class_index  INTEGER NOT NULL CHECK (class_index BETWEEN 0 AND 3),
  level        INTEGER NOT NULL CHECK (level >= 0),
  PRIMARY KEY (character_id, class_index)
);
CREATE TABLE character_experience (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  track        INTEGER NOT NULL CHECK (track BETWEEN 0 AND 5),
  level        INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  experience   INTEGER NOT NULL,
  PRIMARY KEY (character_id, track)
);
CREATE TABLE character_items (
  character_id      INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  container         INTEGER NOT NULL CHECK (container IN (0, 1)),
  slot              INTEGER NOT NULL CHECK (slot >= 0),
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 0),
  level             INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        INTEGER NOT NULL,
  PRIMARY KEY (character_id, container, slot)
);
CREATE TABLE character_cooldowns (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  skill_hash   INTEGER NOT NULL,
  remaining    REAL NOT NULL,
  PRIMARY KEY (character_id, skill_hash)
);
)sql";

// Colors are kept per class, hues per character: four classes with three colors each give at most
// 12 color rows, against three hue rows. Note that which counts from 1 while part counts from 0.
// Worn visuals are stored by item hash and owned ones by name, with no key between the two tables,
// so the database does not check that a worn visual is owned.
constexpr std::string_view kLooks = R"sql(
CREATE TABLE character_colors (
  character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  class_index   INTEGER NOT NULL CHECK (class_index BETWEEN 0 AND 3),
  which         INTEGER NOT NULL CHECK (which BETWEEN 1 AND 3),
  palette_index INTEGER NOT NULL CHECK (palette_index BETWEEN 0 AND 255),
  PRIMARY KEY (character_id, class_index, which)
);
CREATE TABLE character_hues (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  part         INTEGER NOT NULL CHECK (part BETWEEN 0 AND 2),
  value        INTEGER NOT NULL,
  PRIMARY KEY (character_id, part)
);
CREATE TABLE character_visuals (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot         INTEGER NOT NULL CHECK (slot >= 0),
  item_hash    INTEGER NOT NULL,
  PRIMARY KEY (character_id, slot)
);
CREATE TABLE character_owned_visuals (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  name         TEXT NOT NULL,
  PRIMARY KEY (character_id, name)
);
)sql";

// Guild membership lives only here: a character's guild and rank are read from these rows, so
// a guild and its members can never disagree.
constexpr std::string_view kSocial = R"sql(
CREATE TABLE guilds (
  name   TEXT PRIMARY KEY,
  notice TEXT NOT NULL DEFAULT ''
);
CREATE TABLE guild_members (
  character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  guild        TEXT NOT NULL REFERENCES guilds(name) ON DELETE CASCADE,
  rank         INTEGER NOT NULL CHECK (rank BETWEEN 0 AND 2),
  position     INTEGER NOT NULL
);
CREATE INDEX guild_members_by_guild ON guild_members(guild);
CREATE TABLE friends (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  other_id     INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  ignored      INTEGER NOT NULL CHECK (ignored IN (0, 1)),
  position     INTEGER NOT NULL,
  PRIMARY KEY (character_id, other_id)
);
)sql";

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A layout change belongs in a new entry after 4: the scripts use plain CREATE TABLE,
// which fails when the table exists, so none of them can run twice on the same database.
const std::vector<Migration>& ServerSchema::Migrations() {
  static const std::vector<Migration> migrations = {
      {1, kAccounts},
      {2, kCharacters},
      {3, kSocial},
      {4, kLooks},
  };
  return migrations;
}

}  // namespace tessera
