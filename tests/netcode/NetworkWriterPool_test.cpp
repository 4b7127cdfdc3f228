#include "netcode/NetworkWriterPool.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(NetworkWriterPool, WritersComeBackResetAndAreReused) {
  NetworkWriter* first = nullptr;
  {
    auto lease = NetworkWriterPool::Get();
    lease->WriteInt(5);
    first = &*lease;
  }
  std::size_t pooled = NetworkWriterPool::available();
  EXPECT_GE(pooled, 1u);
  auto again = NetworkWriterPool::Get();
  EXPECT_EQ(&*again, first);
  EXPECT_EQ(again->position(), 0u);
  auto other = NetworkWriterPool::Get();  // a second lease at the same time is a different writer
  EXPECT_NE(&*other, &*again);
}

}  // namespace
}  // namespace tessera
