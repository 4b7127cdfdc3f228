#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/TempDir.hpp"
#include "server/store/Store.hpp"

namespace tessera::test {

enum class Backend { Sqlite, Postgres };

// A database of one test's own on one backend: a SQLite file in a temporary folder, or a fresh
// database on this process's throw-away PostgreSQL cluster. Gone when the test ends.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  ~TestDatabase();

  Backend backend() const { return backend_; }
  // What --database takes: a file path or a postgresql:// URL.
  const std::string& location() const { return location_; }
  // A connection of its own, schema not touched.
  std::unique_ptr<SqlConnection> connect() const;
  // A Store of its own (a second one is a second connection, as a worker thread would have).
  std::unique_ptr<Store> open() const { return Store::Open(location_); }

 private:
  Backend backend_;
  TempDir dir_;
  std::string location_;
  std::string postgresName_;
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

// The store contract: every test of a suite built on it runs once per backend.
class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  TestDatabase database{GetParam()};
  std::unique_ptr<Store> store = database.open();
};

}  // namespace tessera::test

#define TESSERA_STORE_BACKENDS(suite)                                                                        \
  INSTANTIATE_TEST_SUITE_P(Backends, suite,                                                                  \
                           ::testing::Values(::tessera::test::Backend::Sqlite, ::tessera::test::Backend::Postgres), \
                           ::tessera::test::BackendName)
