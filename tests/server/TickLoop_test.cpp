#include "server/TickLoop.hpp"

#include <gtest/gtest.h>

using namespace tessera;

namespace {

struct ManualTime {
  double now = 100.0;
  TickLoop loop{0.05, 3, [this] { return now; }, [this](double s) { now += s; }};
  int ticks = 0;
  int step(double seconds) {
    now += seconds;
    return loop.runDue([this](double) { ++ticks; });
  }
};

}  // namespace

TEST(TickLoop, DeadlinesFollowThePeriodWithoutDrift) {
  ManualTime t;
  EXPECT_EQ(t.step(0.049), 0);
  EXPECT_EQ(t.step(0.002), 1);  // late by 1 ms
  EXPECT_NEAR(t.loop.nextDeadline(), 100.10, 1e-9) << "the lateness is not carried into the next deadline";
  EXPECT_EQ(t.step(0.049), 1);  // 100.10 reached although only 49 ms passed since the last tick
  // Many irregular steps: the count of ticks equals elapsed time / period.
  for (int i = 0; i < 1000; ++i) t.step(i % 2 == 0 ? 0.031 : 0.069);
  t.step(0.01);  // off the deadline, so rounding cannot decide the count
  EXPECT_EQ(t.loop.ticks(), 2 + 1000);
  EXPECT_EQ(t.loop.dropped(), 0);
}

TEST(TickLoop, CatchUpIsBoundedAndKeepsThePhase) {
  ManualTime t;
  EXPECT_EQ(t.step(0.12), 2) << "two periods behind: both run";
  EXPECT_EQ(t.step(1.0), 3) << "a one-second stall runs at most three ticks";
  EXPECT_GT(t.loop.dropped(), 0);
  double phase = std::fmod(t.loop.nextDeadline() - 100.0, 0.05);
  EXPECT_TRUE(phase < 1e-6 || phase > 0.05 - 1e-6) << "deadlines stay on the period grid";
  EXPECT_GT(t.loop.nextDeadline(), t.now);
  EXPECT_EQ(t.ticks, 5);
}

TEST(TickLoop, RunStopsWhenAsked) {
  ManualTime t;
  std::atomic<bool> stop{false};
  t.loop.run(stop, [&](double) {
    if (++t.ticks == 10) stop = true;
  });
  EXPECT_EQ(t.ticks, 10);
  EXPECT_NEAR(t.now, 100.0 + 10 * 0.05, 1e-6);
}
