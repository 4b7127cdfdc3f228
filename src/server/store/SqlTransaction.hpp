#pragma once

namespace tessera {

class SqlConnection;

// All or nothing: rolls back unless commit() ran, so an exception anywhere in a save leaves the
// stored data as it was. A transaction opened inside another joins it: only the outermost one
// commits, and an inner one that ends without commit makes the whole one roll back. That lets a
// settlement call the same writes the single saves use and still commit once.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& connection);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  void commit();

 private:
  SqlConnection& connection_;
  bool open_ = true;
};

}  // namespace tessera
