#include "server/store/MerchantPlaceStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

bool MerchantPlaceStore::rent(const Rental& r) {
  if (r.place < 0) return false;
  // Both uniqueness rules are the table's; ON CONFLICT keeps a clash from failing the
  // transaction on PostgreSQL, so the settlement can report it and roll back cleanly.
  return db_.query(
                "INSERT INTO merchant_places (place, character_id, ends) SELECT ?, id, ? FROM characters WHERE id = ? "
                "ON CONFLICT DO NOTHING",
                {r.place, r.ends, r.characterId})
             .affected == 1;
}

std::vector<MerchantPlaceStore::Rental> MerchantPlaceStore::list() {
  SqlRows rows = db_.query("SELECT place, character_id, ends FROM merchant_places ORDER BY place");
  std::vector<Rental> rentals;
  for (std::size_t i = 0; i < rows.size(); ++i) rentals.push_back({rows.int32(i, 0), rows.int64(i, 1), rows.int64(i, 2)});
  return rentals;
}

std::vector<MerchantPlaceStore::Rental> MerchantPlaceStore::expire(std::int64_t now) {
  SqlRows rows = db_.query("DELETE FROM merchant_places WHERE ends <= ? RETURNING place, character_id, ends", {now});
  std::vector<Rental> freed;
  for (std::size_t i = 0; i < rows.size(); ++i) freed.push_back({rows.int32(i, 0), rows.int64(i, 1), rows.int64(i, 2)});
  return freed;
}

}  // namespace tessera
