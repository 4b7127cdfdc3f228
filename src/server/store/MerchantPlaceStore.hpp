#pragma once

#include <cstdint>
#include <vector>

namespace tessera {

class SqlConnection;

// The stall places of the world that characters rent: which character holds which place until
// when (Unix seconds). A place has one renter and a character one place; a rent that meets
// either fails.
class MerchantPlaceStore {
 public:
  struct Rental {
    std::int32_t place = 0;
    std::int64_t characterId = 0;
    std::int64_t ends = 0;
    bool operator==(const Rental&) const = default;
  };

  explicit MerchantPlaceStore(SqlConnection& db) : db_(db) {}

  // False when the place or the character is taken, or the character does not exist.
  bool rent(const Rental& rental);
  std::vector<Rental> list();
  // Frees the places whose end has come; returns them.
  std::vector<Rental> expire(std::int64_t now);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
