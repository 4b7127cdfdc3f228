/*
 * Opens the database, brings its schema up to date and joins the single stores into one object on
 * a shared connection. Open() picks the backend from the location, and the constructor migrates
 * before any caller can use a store. settle() wraps apply() in a transaction, and apply() passes
 * each list of the settlement to the store that owns those rows. Because the stores share the
 * connection, their own transactions join the outer one.
 */
#include "server/store/Store.hpp"

#include "server/store/DatabaseError.hpp"
#include "server/store/Migration.hpp"
#include "server/store/PostgresConnection.hpp"
#include "server/store/ReceiptStore.hpp"
#include "server/store/SqlTransaction.hpp"
#include "server/store/SqliteConnection.hpp"
#include "server/store/StoreSchema.hpp"

namespace tessera {

// Matched exactly and in lower case; Open() takes any other non-empty location as a file path.
bool Store::IsPostgresUrl(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Store> Store::Open(const std::string& location) {
  if (location.empty()) throw DatabaseError("no database given");
  if (IsPostgresUrl(location)) return std::make_unique<Store>(std::make_unique<PostgresConnection>(location));
  return std::make_unique<Store>(std::make_unique<SqliteConnection>(location));
}

// connection_ is declared before the stores, so it is built first and destroyed last. Keep that
// order: the stores are handed a reference to it.
Store::Store(std::unique_ptr<SqlConnection> connection)
    : connection_(std::move(connection)),
      accounts_(*connection_),
      tokens_(*connection_),
      characters_(*connection_),
      deliveries_(*connection_),
      stalls_(*connection_),
      auctions_(*connection_),
      merchantPlaces_(*connection_),
      leases_(*connection_),
      servers_(*connection_) {
  SchemaMigrator::Apply(*connection_, StoreSchema::Migrations(connection_->dialect()));
}

Store::~Store() = default;

int Store::schemaVersion() { return SchemaMigrator::Version(*connection_); }

bool Store::settle(Settlement& s, std::int64_t now) {
  SqlTransaction tx(*connection_);
  if (!apply(s, now)) return false;  // the transaction rolls back
  tx.commit();
  // Reached only after a successful commit, so a refused or failed settlement leaves each record's
  // saved time as it was.
  for (CharacterRecord* record : s.characters) record->saved = now;
  return true;
}

bool Store::receiptCredited(std::string_view transactionId) { return ReceiptStore(*connection_).credited(transactionId); }

// Must run inside settle()'s transaction: returning false stops half-way and leaves the earlier
// writes for the rollback to undo.
bool Store::apply(Settlement& s, std::int64_t now) {
  for (const CharacterRecord* record : s.characters) {
    // Refusing null here also protects settle(), which dereferences each pointer after the commit.
    if (record == nullptr || !characters_.write(*record, now)) return false;
  }
  for (const Settlement::Rename& r : s.renames) {
    if (!characters_.rename(r.characterId, r.name)) return false;
  }
  ReceiptStore receipts(*connection_);
  for (const Settlement::CreditedReceipt& r : s.receipts) {
    if (!receipts.credit(r.transactionId, r.characterId, r.product, r.gems, now)) return false;
  }
  for (const Settlement::TakenDelivery& t : s.taken) {
    if (!deliveries_.take(t.characterId, t.deliveryId)) return false;
  }
  std::vector<std::int64_t> ids;
  for (const Settlement::NewDelivery& d : s.deliveries) {
    std::int64_t id = deliveries_.add(d.characterId, d.entry, now);
    if (id == 0) return false;
    ids.push_back(id);
  }
  // These ids name stored rows only once settle() has returned true.
  for (std::size_t i = 0; i < ids.size(); ++i) s.deliveries[i].entry.id = ids[i];
  for (const Settlement::TakenStallEntry& t : s.stallTaken) {
    if (!stalls_.take(t.characterId, t.entryId)) return false;
  }
  for (Settlement::NewStallEntry& e : s.stallAdded) {
    e.entry.id = stalls_.add(e.characterId, e.entry);
    if (e.entry.id == 0) return false;
  }
  for (std::int64_t id : s.listingsTaken) {
    if (!auctions_.take(id)) return false;
  }
  for (StoredListing& l : s.listings) {
    l.id = auctions_.add(l, now);
    if (l.id == 0) return false;
  }
  for (const MerchantPlaceStore::Rental& r : s.rentals) {
    if (!merchantPlaces_.rent(r)) return false;
  }
  return true;
}

}  // namespace tessera
