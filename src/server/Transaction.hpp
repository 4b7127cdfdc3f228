#pragma once

namespace tessera {

class Database;

// An immediate write transaction: it takes the write lock at once (so two writers wait on the
// busy timeout rather than fail half-way) and rolls back unless commit() ran, so an exception
// anywhere in a save leaves the stored data as it was.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace tessera
