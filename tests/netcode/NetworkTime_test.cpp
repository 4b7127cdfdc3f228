#include "netcode/NetworkTime.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(NetworkTime, EstimatesTheServerClockFromPingAndPong) {
  NetworkTime time;
  EXPECT_FALSE(time.synchronised());
  EXPECT_EQ(time.ServerTime(5.0), 5.0) << "the local clock until the first pong";
  EXPECT_TRUE(time.PingDue(0.0));
  EXPECT_FALSE(time.PingDue(1.9));
  EXPECT_TRUE(time.PingDue(2.0));
  // Ping at 10.0, the server read 100.1 halfway, the pong came back at 10.2.
  time.OnPong(10.2, 10.0, 100.1);
  EXPECT_TRUE(time.synchronised());
  EXPECT_NEAR(time.rtt(), 0.2, 1e-9);
  EXPECT_NEAR(time.ServerTime(10.2), 100.2, 1e-9);
  // A second, slower round trip moves the average only part of the way.
  time.OnPong(12.6, 12.0, 102.2);
  EXPECT_GT(time.rtt(), 0.2);
  EXPECT_LT(time.rtt(), 0.6);
  EXPECT_NEAR(time.ServerTime(12.6), 102.6, 0.05);
}

TEST(NetworkTime, PongForAPingFromTheFutureIsIgnored) {
  NetworkTime time;
  time.OnPong(1.0, 5.0, 50.0);
  EXPECT_FALSE(time.synchronised());
  time.Reset();
  EXPECT_EQ(time.rtt(), 0.0);
}

}  // namespace
}  // namespace tessera
