/*
 * Holds the database schema as SQL texts, one per step and dialect, and hands them out as a
 * numbered list. Store's constructor passes the list for its connection's dialect to
 * SchemaMigrator. Steps build on each other: step 5 changes the character_items of step 2, and
 * step 7 the deliveries of step 5. Editing a text does not alter a database that has already taken
 * it, so a change belongs in a new step at the end of both lists. The stores' SQL is shared, so
 * both dialects must end up with the same table and column names.
 */
#include "server/store/StoreSchema.hpp"

namespace tessera {

namespace {

// Step 1, the root of the ownership tree: deleting an account removes its tokens and characters,
// and with the characters the rows that hang on them. SQLite enforces these references only
// because SqliteConnection::configure() switches foreign_keys on for its connection. An INTEGER
// PRIMARY KEY is the row id itself, so SQLite fills it in when an INSERT leaves it out. Flags are
// integers limited to 0 and 1, which is how SqlArg stores a bool. The index on account_id lets the
// cascade find an account's tokens without reading the whole table.
constexpr std::string_view kSqliteAccounts = R"sql(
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

// Step 2. The tables beside characters have keys that begin with character_id, so one index both
// finds a character's rows and forbids duplicates: a class, a track or a slot of a container can
// appear once per character. Loading by character and the cascading delete need no further index.
// The name constraint compares case-sensitively, so "Ann" and "ann" are different values to it.
// Levels bounded by 4294967295 hold the full range of an unsigned 32-bit number. The limit of
// container to 0 and 1 is widened in step 5.
constexpr std::string_view kSqliteCharacters = R"sql(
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


// Guild membership lives only here: a character's guild and rank are read from these rows, so
// a guild and its members can never disagree.
constexpr std::string_view kSqliteSocial = R"sql(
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

// Looks: the palette colours per class, the preview hues, the outfit pieces worn and owned.
constexpr std::string_view kSqliteLooks = R"sql(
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

// Items gain a third container, the bank; characters their bank gold and size; deliveries wait
// for characters that may be offline; cooldowns and owned outfits keep their order; servers
// sharing a database list themselves and lease the accounts they serve.
constexpr std::string_view kSqliteBankDeliveriesLeases = R"sql(
CREATE TABLE character_items_v3 (
  character_id      INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  container         INTEGER NOT NULL CHECK (container IN (0, 1, 2)),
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
INSERT INTO character_items_v3 SELECT character_id, container, slot, item_hash, amount, level, rarity, linked,
  class_attribution, sell_price FROM character_items;
DROP TABLE character_items;
ALTER TABLE character_items_v3 RENAME TO character_items;
ALTER TABLE characters ADD COLUMN gold_bank INTEGER NOT NULL DEFAULT 0 CHECK (gold_bank >= 0);
ALTER TABLE characters ADD COLUMN bank_size INTEGER NOT NULL DEFAULT 10 CHECK (bank_size >= 0);
ALTER TABLE character_cooldowns ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE character_owned_visuals ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
CREATE TABLE deliveries (
  id                INTEGER PRIMARY KEY,
  character_id      INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 0),
  level             INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        INTEGER NOT NULL,
  gold              INTEGER NOT NULL CHECK (gold BETWEEN 0 AND 2147483647),
  created           INTEGER NOT NULL
);
CREATE INDEX deliveries_by_character ON deliveries(character_id, id);
CREATE TABLE servers (
  name        TEXT PRIMARY KEY,
  address     TEXT NOT NULL,
  port        INTEGER NOT NULL,
  restriction INTEGER NOT NULL,
  population  INTEGER NOT NULL,
  started     INTEGER NOT NULL,
  seen        INTEGER NOT NULL
);
CREATE TABLE account_leases (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  server     TEXT NOT NULL,
  expires    INTEGER NOT NULL
);
CREATE INDEX account_leases_by_server ON account_leases(server);
)sql";

// The same tables for PostgreSQL: 64-bit integers where SQLite's are, identity columns for its
// row ids, bytes and doubles by their names there.
constexpr std::string_view kPostgresAccounts = R"sql(
CREATE TABLE accounts (
  id          BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  name        TEXT NOT NULL UNIQUE,
  kind        INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),
  created     BIGINT NOT NULL,
  last_login  BIGINT NOT NULL DEFAULT 0,
  admin_level INTEGER NOT NULL DEFAULT 0 CHECK (admin_level BETWEEN 0 AND 3),
  banned      INTEGER NOT NULL DEFAULT 0 CHECK (banned IN (0, 1))
);
CREATE TABLE tokens (
  hash       BYTEA PRIMARY KEY,
  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created    BIGINT NOT NULL,
  expires    BIGINT NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
)sql";

// Step 2 for PostgreSQL. Column widths matter here, while an SQLite INTEGER holds 64 bits anyway.
// Item and experience levels are BIGINT because 4294967295 is above 2147483647, the most a
// PostgreSQL INTEGER can hold. item_hash and skill_hash are INTEGER, so they must arrive as signed
// 32-bit values. DOUBLE PRECISION matches SQLite's 8-byte REAL; a REAL in PostgreSQL has only 4
// bytes and would round positions. The unnamed check on container gets the name
// character_items_container_check from PostgreSQL, and step 5 drops it by that name, so table and
// column names must stay.
constexpr std::string_view kPostgresCharacters = R"sql(
CREATE TABLE characters (
  id            BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  account_id    BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name          TEXT NOT NULL UNIQUE,
  current_class INTEGER NOT NULL DEFAULT 0 CHECK (current_class BETWEEN 0 AND 3),
  gold          BIGINT NOT NULL DEFAULT 0 CHECK (gold >= 0),
  coins         BIGINT NOT NULL DEFAULT 0 CHECK (coins >= 0),
  zone          TEXT NOT NULL DEFAULT '',
  pos_x         DOUBLE PRECISION NOT NULL DEFAULT 0,
  pos_y         DOUBLE PRECISION NOT NULL DEFAULT 0,
  created       BIGINT NOT NULL,
  saved         BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX characters_by_account ON characters(account_id);
CREATE TABLE character_classes (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  class_index  INTEGER NOT NULL CHECK (class_index BETWEEN 0 AND 3),
  level        INTEGER NOT NULL CHECK (level >= 0),
  PRIMARY KEY (character_id, class_index)
);
CREATE TABLE character_experience (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  track        INTEGER NOT NULL CHECK (track BETWEEN 0 AND 5),
  level        BIGINT NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  experience   BIGINT NOT NULL,
  PRIMARY KEY (character_id, track)
);
CREATE TABLE character_items (
  character_id      BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  container         INTEGER NOT NULL CHECK (container IN (0, 1)),
  slot              INTEGER NOT NULL CHECK (slot >= 0),
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 0),
  level             BIGINT NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        BIGINT NOT NULL,
  PRIMARY KEY (character_id, container, slot)
);
CREATE TABLE character_cooldowns (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  skill_hash   INTEGER NOT NULL,
  remaining    DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (character_id, skill_hash)
);
)sql";

// Step 3 for PostgreSQL. The key of guild_members is the character alone, so nobody can be in two
// guilds, and deleting a guild removes its memberships. The guild's name is its key and the
// reference has no ON UPDATE rule, so a name cannot be changed while members point to it. A
// friends row has a direction: (1, 2) and (2, 1) are separate entries. Since ignored is a flag on
// that row, character 1 cannot list character 2 both as a friend and as ignored. Positions are not
// unique, so the tables accept ties.
constexpr std::string_view kPostgresSocial = R"sql(
CREATE TABLE guilds (
  name   TEXT PRIMARY KEY,
  notice TEXT NOT NULL DEFAULT ''
);
CREATE TABLE guild_members (
  character_id BIGINT PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  guild        TEXT NOT NULL REFERENCES guilds(name) ON DELETE CASCADE,
  rank         INTEGER NOT NULL CHECK (rank BETWEEN 0 AND 2),
  position     INTEGER NOT NULL
);
CREATE INDEX guild_members_by_guild ON guild_members(guild);
CREATE TABLE friends (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  other_id     BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  ignored      INTEGER NOT NULL CHECK (ignored IN (0, 1)),
  position     INTEGER NOT NULL,
  PRIMARY KEY (character_id, other_id)
);
)sql";

// Step 4 for PostgreSQL. The ranges start differently: which counts from 1 to 3, while class_index
// and part count from 0. The keys therefore limit a character to 4 x 3 = 12 colour rows and 3 hue
// rows. A palette index must fit in a byte, while a hue value has no check beyond being a 32-bit
// integer. A worn piece is keyed by its slot, so putting on another one has to replace the row or
// fail. Owned pieces are keyed by name, so each is owned once; their order column comes with step
// 5.
constexpr std::string_view kPostgresLooks = R"sql(
CREATE TABLE character_colors (
  character_id  BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  class_index   INTEGER NOT NULL CHECK (class_index BETWEEN 0 AND 3),
  which         INTEGER NOT NULL CHECK (which BETWEEN 1 AND 3),
  palette_index INTEGER NOT NULL CHECK (palette_index BETWEEN 0 AND 255),
  PRIMARY KEY (character_id, class_index, which)
);
CREATE TABLE character_hues (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  part         INTEGER NOT NULL CHECK (part BETWEEN 0 AND 2),
  value        INTEGER NOT NULL,
  PRIMARY KEY (character_id, part)
);
CREATE TABLE character_visuals (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot         INTEGER NOT NULL CHECK (slot >= 0),
  item_hash    INTEGER NOT NULL,
  PRIMARY KEY (character_id, slot)
);
CREATE TABLE character_owned_visuals (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  name         TEXT NOT NULL,
  PRIMARY KEY (character_id, name)
);
)sql";

// Step 5 for PostgreSQL changes character_items in place, where the SQLite text copies the rows
// into a new table to widen the check. Rows already there hold container 0 or 1 and so pass the
// new check. Existing characters receive the defaults, no bank gold and a bank size of 10, and
// existing cooldowns and outfits all get position 0. An account has at most one lease because
// account_id is the key of account_leases. Its server column does not reference servers, so
// deleting a server's entry leaves its leases in place. The upper limit on delivery gold is lifted
// in step 7.
constexpr std::string_view kPostgresBankDeliveriesLeases = R"sql(
ALTER TABLE character_items DROP CONSTRAINT character_items_container_check;
ALTER TABLE character_items ADD CONSTRAINT character_items_container_check CHECK (container IN (0, 1, 2));
ALTER TABLE characters ADD COLUMN gold_bank BIGINT NOT NULL DEFAULT 0 CHECK (gold_bank >= 0);
ALTER TABLE characters ADD COLUMN bank_size INTEGER NOT NULL DEFAULT 10 CHECK (bank_size >= 0);
ALTER TABLE character_cooldowns ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE character_owned_visuals ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
CREATE TABLE deliveries (
  id                BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  character_id      BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 0),
  level             BIGINT NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        BIGINT NOT NULL,
  gold              BIGINT NOT NULL CHECK (gold BETWEEN 0 AND 2147483647),
  created           BIGINT NOT NULL
);
CREATE INDEX deliveries_by_character ON deliveries(character_id, id);
CREATE TABLE servers (
  name        TEXT PRIMARY KEY,
  address     TEXT NOT NULL,
  port        INTEGER NOT NULL,
  restriction INTEGER NOT NULL,
  population  INTEGER NOT NULL,
  started     BIGINT NOT NULL,
  seen        BIGINT NOT NULL
);
CREATE TABLE account_leases (
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  server     TEXT NOT NULL,
  expires    BIGINT NOT NULL
);
CREATE INDEX account_leases_by_server ON account_leases(server);
)sql";

// Purchases and crafts: the gem allowance of trades and its day, VIP time, the name colour,
// renames bought, the running craft, and every store transaction credited (once).
constexpr std::string_view kSqliteEconomy = R"sql(
ALTER TABLE characters ADD COLUMN daily_coins INTEGER NOT NULL DEFAULT 1000 CHECK (daily_coins >= 0);
ALTER TABLE characters ADD COLUMN daily_coins_day INTEGER NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN vip_until INTEGER NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN grade INTEGER NOT NULL DEFAULT 0 CHECK (grade BETWEEN 0 AND 3);
ALTER TABLE characters ADD COLUMN renames INTEGER NOT NULL DEFAULT 0 CHECK (renames >= 0);
ALTER TABLE characters ADD COLUMN craft_item_hash INTEGER NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN craft_rarity INTEGER NOT NULL DEFAULT 0 CHECK (craft_rarity BETWEEN 0 AND 255);
ALTER TABLE characters ADD COLUMN craft_level INTEGER NOT NULL DEFAULT 0 CHECK (craft_level BETWEEN 0 AND 4294967295);
ALTER TABLE characters ADD COLUMN craft_class INTEGER NOT NULL DEFAULT 0 CHECK (craft_class BETWEEN 0 AND 255);
ALTER TABLE characters ADD COLUMN craft_sell_price INTEGER NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN craft_finish INTEGER NOT NULL DEFAULT 0;
CREATE TABLE store_receipts (
  transaction_id TEXT PRIMARY KEY,
  character_id   INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  product        TEXT NOT NULL,
  gems           INTEGER NOT NULL CHECK (gems >= 0),
  credited       INTEGER NOT NULL
);
)sql";

// Step 8 for PostgreSQL, although its text stands before those of steps 6 and 7; the number in the
// list decides. Each new column has a default because rows already there must satisfy NOT NULL: an
// existing character starts with 1000 daily_coins and 0 in the others. The craft columns sit on
// the character's own row, so there is room for one craft at a time. craft_level is BIGINT for the
// same unsigned range as item levels. The primary key of store_receipts holds a transaction id
// once, even when two servers credit it at the same moment.
constexpr std::string_view kPostgresEconomy = R"sql(
ALTER TABLE characters ADD COLUMN daily_coins INTEGER NOT NULL DEFAULT 1000 CHECK (daily_coins >= 0);
ALTER TABLE characters ADD COLUMN daily_coins_day BIGINT NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN vip_until BIGINT NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN grade INTEGER NOT NULL DEFAULT 0 CHECK (grade BETWEEN 0 AND 3);
ALTER TABLE characters ADD COLUMN renames INTEGER NOT NULL DEFAULT 0 CHECK (renames >= 0);
ALTER TABLE characters ADD COLUMN craft_item_hash INTEGER NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN craft_rarity INTEGER NOT NULL DEFAULT 0 CHECK (craft_rarity BETWEEN 0 AND 255);
ALTER TABLE characters ADD COLUMN craft_level BIGINT NOT NULL DEFAULT 0 CHECK (craft_level BETWEEN 0 AND 4294967295);
ALTER TABLE characters ADD COLUMN craft_class INTEGER NOT NULL DEFAULT 0 CHECK (craft_class BETWEEN 0 AND 255);
ALTER TABLE characters ADD COLUMN craft_sell_price BIGINT NOT NULL DEFAULT 0;
ALTER TABLE characters ADD COLUMN craft_finish BIGINT NOT NULL DEFAULT 0;
CREATE TABLE store_receipts (
  transaction_id TEXT PRIMARY KEY,
  character_id   BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  product        TEXT NOT NULL,
  gems           BIGINT NOT NULL CHECK (gems >= 0),
  credited       BIGINT NOT NULL
);
)sql";

// Item cooldowns (by the stable hash of their category) outlive a restart as skills' do.
constexpr std::string_view kSqliteItemCooldowns = R"sql(
CREATE TABLE character_item_cooldowns (
  character_id  INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  category_hash INTEGER NOT NULL,
  remaining     REAL NOT NULL,
  PRIMARY KEY (character_id, category_hash)
);
)sql";

// Step 6 for PostgreSQL. The key holds one cooldown per character and category, so items of the
// same category share a row. The hash is stored in place of a name and must therefore come out the
// same after a restart. INTEGER is signed and 32 bits wide: a hash with the unsigned value
// 3000000000 has to be passed as -1294967296, or PostgreSQL refuses it, while SQLite would store
// either form. That makes the signed form the one to use on both.
constexpr std::string_view kPostgresItemCooldowns = R"sql(
CREATE TABLE character_item_cooldowns (
  character_id  BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  category_hash INTEGER NOT NULL,
  remaining     DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (character_id, category_hash)
);
)sql";

// Deliveries carry 64-bit gold and gems (stall proceeds are 64-bit); stalls hold their stacks,
// listings of the auction house theirs, each keyed by the character; rented stall places
// remember their renter and end, one place per character.
constexpr std::string_view kSqliteStallsAuctions = R"sql(
CREATE TABLE deliveries_v7 (
  id                INTEGER PRIMARY KEY,
  character_id      INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 0),
  level             INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        INTEGER NOT NULL,
  gold              INTEGER NOT NULL CHECK (gold >= 0),
  coins             INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  created           INTEGER NOT NULL
);
INSERT INTO deliveries_v7 (id, character_id, item_hash, amount, level, rarity, linked, class_attribution, sell_price,
  gold, coins, created) SELECT id, character_id, item_hash, amount, level, rarity, linked, class_attribution,
  sell_price, gold, 0, created FROM deliveries;
DROP TABLE deliveries;
ALTER TABLE deliveries_v7 RENAME TO deliveries;
CREATE INDEX deliveries_by_character ON deliveries(character_id, id);
ALTER TABLE characters ADD COLUMN stall_size INTEGER NOT NULL DEFAULT 4 CHECK (stall_size >= 0);
CREATE TABLE stall_entries (
  id                INTEGER PRIMARY KEY,
  character_id      INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 1),
  level             INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        INTEGER NOT NULL,
  gold              INTEGER NOT NULL CHECK (gold >= 0),
  coins             INTEGER NOT NULL CHECK (coins >= 0)
);
CREATE INDEX stall_entries_by_character ON stall_entries(character_id, id);
CREATE TABLE auction_listings (
  id                INTEGER PRIMARY KEY,
  seller_id         INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 1),
  level             INTEGER NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        INTEGER NOT NULL,
  price             INTEGER NOT NULL CHECK (price BETWEEN 10 AND 500000000),
  created           INTEGER NOT NULL,
  ends              INTEGER NOT NULL
);
CREATE INDEX auction_listings_by_seller ON auction_listings(seller_id);
CREATE INDEX auction_listings_by_end ON auction_listings(ends);
CREATE TABLE merchant_places (
  place        INTEGER PRIMARY KEY CHECK (place >= 0),
  character_id INTEGER NOT NULL UNIQUE REFERENCES characters(id) ON DELETE CASCADE,
  ends         INTEGER NOT NULL
);
)sql";

// Step 7 for PostgreSQL. Delivery gold is already BIGINT, so only the check changes: 3000000000
// was refused before and is accepted now. The constraint is dropped by the name PostgreSQL gave it
// in step 5. Adding coins in place puts it after created, while the rebuilt SQLite table has it
// before, so statements on deliveries must name their columns. The index survives here; SQLite
// loses it with the old table and creates it again. A listing price of 9 is refused, 10 is
// accepted. In merchant_places both place and character_id are unique, so two servers cannot rent
// out one place twice.
constexpr std::string_view kPostgresStallsAuctions = R"sql(
ALTER TABLE deliveries DROP CONSTRAINT deliveries_gold_check;
ALTER TABLE deliveries ADD CONSTRAINT deliveries_gold_check CHECK (gold >= 0);
ALTER TABLE deliveries ADD COLUMN coins BIGINT NOT NULL DEFAULT 0 CHECK (coins >= 0);
ALTER TABLE characters ADD COLUMN stall_size INTEGER NOT NULL DEFAULT 4 CHECK (stall_size >= 0);
CREATE TABLE stall_entries (
  id                BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  character_id      BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 1),
  level             BIGINT NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        BIGINT NOT NULL,
  gold              BIGINT NOT NULL CHECK (gold >= 0),
  coins             BIGINT NOT NULL CHECK (coins >= 0)
);
CREATE INDEX stall_entries_by_character ON stall_entries(character_id, id);
CREATE TABLE auction_listings (
  id                BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  seller_id         BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  item_hash         INTEGER NOT NULL,
  amount            INTEGER NOT NULL CHECK (amount >= 1),
  level             BIGINT NOT NULL CHECK (level BETWEEN 0 AND 4294967295),
  rarity            INTEGER NOT NULL CHECK (rarity BETWEEN 0 AND 255),
  linked            INTEGER NOT NULL CHECK (linked IN (0, 1)),
  class_attribution INTEGER NOT NULL CHECK (class_attribution BETWEEN 0 AND 255),
  sell_price        BIGINT NOT NULL,
  price             BIGINT NOT NULL CHECK (price BETWEEN 10 AND 500000000),
  created           BIGINT NOT NULL,
  ends              BIGINT NOT NULL
);
CREATE INDEX auction_listings_by_seller ON auction_listings(seller_id);
CREATE INDEX auction_listings_by_end ON auction_listings(ends);
CREATE TABLE merchant_places (
  place        INTEGER PRIMARY KEY CHECK (place >= 0),
  character_id BIGINT NOT NULL UNIQUE REFERENCES characters(id) ON DELETE CASCADE,
  ends         BIGINT NOT NULL
);
)sql";

// What items give a character: the titles it earned, in order, and the experience brew at work
// (percent per line and the seconds of play left).
constexpr std::string_view kSqliteGifts = R"sql(
CREATE TABLE character_titles (
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  title        TEXT NOT NULL,
  position     INTEGER NOT NULL,
  PRIMARY KEY (character_id, title)
);
CREATE TABLE character_boosts (
  character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  experience   INTEGER NOT NULL,
  melee        INTEGER NOT NULL,
  distance     INTEGER NOT NULL,
  magic        INTEGER NOT NULL,
  remaining    REAL NOT NULL CHECK (remaining >= 0)
);
)sql";

// Step 9 for PostgreSQL. A title can be held once per character, and its order is kept in position
// because SQL returns rows in no fixed order without ORDER BY. character_boosts has the character
// alone as its key, so there is one boost at a time and a new one must replace the row. The table
// refuses a negative remaining time, so a countdown must stop at 0 before it is saved. The four
// percentages have no check of their own; whatever range they need must be kept by the code that
// writes them.
constexpr std::string_view kPostgresGifts = R"sql(
CREATE TABLE character_titles (
  character_id BIGINT NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  title        TEXT NOT NULL,
  position     INTEGER NOT NULL,
  PRIMARY KEY (character_id, title)
);
CREATE TABLE character_boosts (
  character_id BIGINT PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  experience   INTEGER NOT NULL,
  melee        INTEGER NOT NULL,
  distance     INTEGER NOT NULL,
  magic        INTEGER NOT NULL,
  remaining    DOUBLE PRECISION NOT NULL CHECK (remaining >= 0)
);
)sql";

// A learned extra spell is kept with its class.
constexpr std::string_view kSpellExtra = R"sql(
ALTER TABLE character_classes ADD COLUMN spell_extra INTEGER NOT NULL DEFAULT 0 CHECK (spell_extra IN (0, 1));
)sql";

// Where a return scroll takes its reader back to.
constexpr std::string_view kSqliteReturns = R"sql(
CREATE TABLE character_returns (
  character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  pos_x        REAL NOT NULL,
  pos_y        REAL NOT NULL
);
)sql";

// Step 11 for PostgreSQL. The point has a table of its own instead of two columns on characters,
// so a missing row can mean that no point is stored; columns defaulting to 0 could not be told
// from the real position (0, 0). With the character as the key, a new point replaces the old one.
// Both coordinates are required, so half a point cannot be saved. The row holds no zone, only the
// position. The types match pos_x and pos_y of characters, so a position copied between the two
// tables keeps its exact value.
constexpr std::string_view kPostgresReturns = R"sql(
CREATE TABLE character_returns (
  character_id BIGINT PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  pos_x        DOUBLE PRECISION NOT NULL,
  pos_y        DOUBLE PRECISION NOT NULL
);
)sql";

}  // namespace

// Returns the steps for one dialect, in ascending order. Both lists are static locals, built on
// the first call whichever dialect it asks for; C++ guarantees that this happens once even when
// several threads open their stores together. The returned reference therefore stays valid while
// the program runs, and the SQL behind it consists of constants. The dialect must be that of the
// connection the steps will run on, because texts with types such as BYTEA or identity columns are
// written for PostgreSQL alone.
const std::vector<Migration>& StoreSchema::Migrations(SqlConnection::Dialect dialect) {
  // The numbers rise by one without gaps, and they, not the order of the texts above, say when a
  // step is due: kSqliteEconomy is defined before kSqliteItemCooldowns but is step 8 after step 6.
  // Changing the number of an existing step would make databases that have already passed it skip
  // the step or take it twice. The next change becomes {12, ...} here and in the list below.
  static const std::vector<Migration> sqlite = {
      {1, kSqliteAccounts},
      {2, kSqliteCharacters},
      {3, kSqliteSocial},
      {4, kSqliteLooks},
      {5, kSqliteBankDeliveriesLeases},
      {6, kSqliteItemCooldowns},
      {7, kSqliteStallsAuctions},
      {8, kSqliteEconomy},
      {9, kSqliteGifts},
      {10, kSpellExtra},
      {11, kSqliteReturns},
  };
  // Each number must bring the same change as in the SQLite list, so that a schema version means
  // the same tables on both backends and the shared SQL of the stores finds its columns. The texts
  // may differ in how they get there, as steps 5 and 7 do. Step 10 is one text for both, since
  // adding an INTEGER column with a default and a check on 0 and 1 is written alike in the two
  // dialects. A step that needs BIGINT, BYTEA or DOUBLE PRECISION needs its own text here.
  static const std::vector<Migration> postgres = {
      {1, kPostgresAccounts},
      {2, kPostgresCharacters},
      {3, kPostgresSocial},
      {4, kPostgresLooks},
      {5, kPostgresBankDeliveriesLeases},
      {6, kPostgresItemCooldowns},
      {7, kPostgresStallsAuctions},
      {8, kPostgresEconomy},
      {9, kPostgresGifts},
      {10, kSpellExtra},
      {11, kPostgresReturns},
  };
  // Any dialect other than Postgres gets the SQLite list. That covers today's two values of the
  // enum; a third one would need its own list and its own case here, since this expression would
  // hand it SQLite's texts without an error.
  return dialect == SqlConnection::Dialect::Postgres ? postgres : sqlite;
}

}  // namespace tessera
