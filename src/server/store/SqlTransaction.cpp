/*
 * Nests transactions by counting them in the connection's depth_, so the database itself sees one
 * BEGIN and one COMMIT or ROLLBACK, sent by the outermost.
 */
#include "server/store/SqlTransaction.hpp"

#include "server/store/DatabaseError.hpp"
#include "server/store/SqlConnection.hpp"

namespace tessera {

SqlTransaction::SqlTransaction(SqlConnection& connection) : connection_(connection) {
  if (connection_.depth_ == 0) {
    connection_.beginWrite();
    connection_.failed_ = false;
  }
  ++connection_.depth_;
}

SqlTransaction::~SqlTransaction() {
  if (!open_) return;
  if (--connection_.depth_ == 0) {
    connection_.rollbackWrite();
  } else {
    // Going from depth 2 to 1, the outer transaction is still open: the failure is only noted, and
    // its commit() or destructor rolls back.
    connection_.failed_ = true;
  }
}

void SqlTransaction::commit() {
  if (!open_) throw DatabaseError("transaction already finished");
  // Cleared before anything below can throw, so the destructor does not lower depth_ a second
  // time.
  open_ = false;
  if (--connection_.depth_ > 0) return;
  if (connection_.failed_) {
    connection_.rollbackWrite();
    throw DatabaseError("a step of the transaction failed; nothing was written");
  }
  try {
    connection_.commitWrite();
  } catch (...) {
    connection_.rollbackWrite();
    throw;
  }
}

}  // namespace tessera
