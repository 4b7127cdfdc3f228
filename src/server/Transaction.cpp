/*
 * Scopes an SQLite write transaction, refusing to start while the connection already has one open.
 */
#include "server/Transaction.hpp"

#include <sqlite3.h>

#include "server/Database.hpp"

namespace tessera {

Transaction::Transaction(Database& db) : db_(db) {
  if (sqlite3_get_autocommit(db_.handle()) == 0) throw DatabaseError("transactions do not nest");
  db_.executeFixed("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  if (!open_) throw DatabaseError("transaction already finished");
  db_.executeFixed("COMMIT");
  // Cleared only after COMMIT succeeded, so the destructor still rolls back a failed one.
  open_ = false;
}

}  // namespace tessera
