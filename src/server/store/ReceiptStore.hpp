#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessera {

class SqlConnection;

// The store transactions whose gems were credited, one row per transaction id, so a receipt
// handed over twice (a replay, a client that resends after a crash) is credited once. The row is
// written in the same transaction as the gems it stands for.
class ReceiptStore {
 public:
  static constexpr std::size_t kMaxTransactionIdLength = 128;

  explicit ReceiptStore(SqlConnection& db) : db_(db) {}

  // Inside the caller's transaction: false (nothing written) when the id was credited before,
  // is empty or too long, or the character does not exist.
  bool credit(std::string_view transactionId, std::int64_t characterId, std::string_view product, std::int64_t gems,
              std::int64_t now);
  bool credited(std::string_view transactionId);

 private:
  SqlConnection& db_;
};

}  // namespace tessera
