#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/AuctionStore.hpp"
#include "server/store/CharacterRecord.hpp"
#include "server/store/MerchantPlaceStore.hpp"

namespace tessera {

// Everything one exchange changes, written by Store::settle in one transaction: all of it or
// none of it, committed before anyone sees the result. A trade puts both players' records here;
// a sale to an offline seller adds the proceeds as a delivery; taking a delivery writes the
// taker's record and removes the entry. Later kinds of change (guild bank, listings, stalls) get
// their own list here and their own step in settle(), inside the same transaction.
struct Settlement {
  struct NewDelivery {
    std::int64_t characterId = 0;
    StoredDelivery entry;  // its id is filled in once settled
  };
  struct TakenDelivery {
    std::int64_t characterId = 0;
    std::int64_t deliveryId = 0;
  };

  // A store purchase credited: refused when its transaction id was credited before.
  struct CreditedReceipt {
    std::string transactionId;
    std::int64_t characterId = 0;
    std::string product;
    std::int64_t gems = 0;
  };
  // A new name: refused when another character holds it (whatever its case) or it is not allowed.
  struct Rename {
    std::int64_t characterId = 0;
    std::string name;
  };
  struct NewStallEntry {
    std::int64_t characterId = 0;
    StoredStallEntry entry;  // its id is filled in once settled
  };
  struct TakenStallEntry {
    std::int64_t characterId = 0;
    std::int64_t entryId = 0;
  };

  std::vector<CharacterRecord*> characters;  // written whole; each must exist and be within limits
  std::vector<NewDelivery> deliveries;       // each recipient must exist
  std::vector<TakenDelivery> taken;          // each entry must still be there
  std::vector<CreditedReceipt> receipts;     // each transaction id credited once, ever
  std::vector<Rename> renames;
  std::vector<NewStallEntry> stallAdded;     // stacks put on a stall
  std::vector<TakenStallEntry> stallTaken;   // sold or taken back: each must still be there
  std::vector<StoredListing> listings;       // new auction listings; ids filled in once settled
  std::vector<std::int64_t> listingsTaken;   // bought, withdrawn or expired: each must still be there
  std::vector<MerchantPlaceStore::Rental> rentals;  // each place and renter must be free
};

}  // namespace tessera
