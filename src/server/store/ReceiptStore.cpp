/*
 * Records store transactions so that each id is accepted once, with the table's conflict rule on
 * transaction_id as the judge. `credit` writes only the receipt, so its caller must add the gems,
 * and only after true.
 */
#include "server/store/ReceiptStore.hpp"

#include "server/store/SqlConnection.hpp"

namespace tessera {

bool ReceiptStore::credit(std::string_view transactionId, std::int64_t characterId, std::string_view product,
                          std::int64_t gems, std::int64_t now) {
  if (transactionId.empty() || transactionId.size() > kMaxTransactionIdLength || gems < 0) return false;
  if (db_.query("SELECT 1 FROM characters WHERE id = ?", {characterId}).empty()) return false;
  SqlRows inserted = db_.query(
      "INSERT INTO store_receipts (transaction_id, character_id, product, gems, credited) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (transaction_id) DO NOTHING RETURNING transaction_id",
      {transactionId, characterId, product, gems, now});
  // A known id hits the conflict, inserts nothing and returns no row, without failing the caller's
  // transaction.
  return !inserted.empty();
}

bool ReceiptStore::credited(std::string_view transactionId) {
  return !db_.query("SELECT 1 FROM store_receipts WHERE transaction_id = ?", {transactionId}).empty();
}

}  // namespace tessera
