#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/AccountStore.hpp"
#include "server/store/AuctionStore.hpp"
#include "server/store/CharacterStore.hpp"
#include "server/store/DeliveryStore.hpp"
#include "server/store/LeaseStore.hpp"
#include "server/store/MerchantPlaceStore.hpp"
#include "server/store/ServerDirectory.hpp"
#include "server/store/Settlement.hpp"
#include "server/store/SqlConnection.hpp"
#include "server/store/StallStore.hpp"
#include "server/store/TokenStore.hpp"

namespace tessera {

// Everything the server keeps, on one connection: accounts, sign-in tokens, characters with
// their items, bank and cooldowns, deliveries, the servers sharing the database and their
// leases. The stores are written once over SqlConnection and run on either backend, the embedded
// SQLite file (the default) or PostgreSQL. A Store belongs to one thread; a worker opens its own
// Store on the same location.
class Store {
 public:
  // A postgresql:// (or postgres://) URL, or else the path of a SQLite file. The schema is walked
  // to the newest version; a database newer than this server throws DatabaseError.
  static std::unique_ptr<Store> Open(const std::string& location);
  static bool IsPostgresUrl(std::string_view location);

  explicit Store(std::unique_ptr<SqlConnection> connection);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  SqlConnection& connection() { return *connection_; }
  AccountStore& accounts() { return accounts_; }
  TokenStore& tokens() { return tokens_; }
  CharacterStore& characters() { return characters_; }
  DeliveryStore& deliveries() { return deliveries_; }
  StallStore& stalls() { return stalls_; }
  AuctionStore& auctions() { return auctions_; }
  MerchantPlaceStore& merchantPlaces() { return merchantPlaces_; }
  LeaseStore& leases() { return leases_; }
  ServerDirectory& servers() { return servers_; }

  int schemaVersion();
  // Commits everything of the settlement or nothing: false, with nothing written and no record
  // marked saved, when a character is gone or over a limit, a recipient is gone or a taken
  // delivery, stall entry or listing is no longer there, or a rented place is taken. A failure of the database itself throws DatabaseError, also
  // with nothing written.
  bool settle(Settlement& settlement, std::int64_t now);
  // Whether a store transaction's gems were credited (by any settlement, ever).
  bool receiptCredited(std::string_view transactionId);

 private:
  bool apply(Settlement& settlement, std::int64_t now);

  std::unique_ptr<SqlConnection> connection_;
  AccountStore accounts_;
  TokenStore tokens_;
  CharacterStore characters_;
  DeliveryStore deliveries_;
  StallStore stalls_;
  AuctionStore auctions_;
  MerchantPlaceStore merchantPlaces_;
  LeaseStore leases_;
  ServerDirectory servers_;
};

}  // namespace tessera
