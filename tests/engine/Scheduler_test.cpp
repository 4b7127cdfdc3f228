/*
 * Runs delayed and repeating callbacks by passing the current time in by hand, so no test waits on
 * a real clock. After and Every take the time now plus a delay, and RunDue(t) calls what has come
 * due by t. The last test leaves this to Game::Frame, which uses scaled time.
 */
#include "engine/Scheduler.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"

namespace tessera {
namespace {

TEST(Scheduler, RunsInDueOrderWithTiesInScheduleOrder) {
  Scheduler s;
  std::vector<int> order;
  s.After(0, 0.3, [&] { order.push_back(3); });
  s.After(0, 0.1, [&] { order.push_back(1); });
  s.After(0, 0.1, [&] { order.push_back(2); });
  s.RunDue(0.05);
  EXPECT_TRUE(order.empty());
  s.RunDue(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(Scheduler, RepeatsWithoutDriftAndCancels) {
  Scheduler s;
  int runs = 0;
  auto id = s.Every(0, 1.0, 1.0, [&] { ++runs; });
  for (double t = 0.3; t < 3.05; t += 0.3) s.RunDue(t);  // due at 1, 2, 3 -> 3.0 not reached
  EXPECT_EQ(runs, 2);
  // Repeats count from the planned time. Counted from the actual run, the first at 1.2 would put
  // the second at 2.2, run at 2.4, and the third at 3.4, so nothing would run here.
  s.RunDue(3.0);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(s.Cancel(id));
  s.RunDue(10);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(s.Cancel(id));
}

TEST(Scheduler, ZeroDelayFromInsideAContinuationWaitsForTheNextRun) {
  Scheduler s;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Due at once, but added during a run: if RunDue picked it up in the same call, it would never
    // return.
    s.After(0, 0, again);
  };
  s.After(0, 0, again);
  s.RunDue(0);
  EXPECT_EQ(runs, 1);
  s.RunDue(0);
  EXPECT_EQ(runs, 2);
}

TEST(Scheduler, OwnerBoundContinuationIsDroppedWithItsOwner) {
  Scheduler s;
  int runs = 0;
  auto owner = std::make_shared<int>(1);
  s.After(0, 1, [&] { ++runs; }, owner);
  s.After(0, 1, [&] { ++runs; });  // unbound
  // The last strong reference goes here, so the scheduler must not keep the owner alive itself.
  owner.reset();
  s.RunDue(2);
  EXPECT_EQ(runs, 1);
}

TEST(Scheduler, CancelFromInsideAnotherContinuation) {
  Scheduler s;
  std::vector<int> order;
  // Captured by reference, because the first callback is scheduled before this id is known.
  Scheduler::TimerId second = 0;
  s.After(0, 1, [&] {
    order.push_back(1);
    s.Cancel(second);
  });
  second = s.After(0, 1, [&] { order.push_back(2); });
  s.RunDue(1);
  // Both were due in the same RunDue, so cancelling must also reach a callback already due but not
  // yet run.
  EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST(Scheduler, GameRunsContinuationsAfterUpdateOnScaledTime) {
  Game game;
  int runs = 0;
  game.scheduler().After(game.clock().time(), 0.2, [&] { ++runs; });
  game.clock().setTimeScale(0.5f);
  game.Frame(0.2);  // 0.1 s of scaled time
  EXPECT_EQ(runs, 0);
  game.Frame(0.2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tessera
