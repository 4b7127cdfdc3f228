/*
 * Checks that posted tasks run in order inside Poll, on the thread that calls it, and that Clear
 * discards those still waiting.
 */
#include "platform/CompletionQueue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessera {
namespace {

TEST(CompletionQueue, RunsInOrderAndDefersWorkPostedWhilePolling) {
  CompletionQueue queue;
  std::vector<int> order;
  queue.Post([&] {
    order.push_back(1);
    queue.Post([&] { order.push_back(3); });
  });
  queue.Post([&] { order.push_back(2); });
  queue.Post({});  // an empty task is ignored
  // The task posted from inside the first one waits for the next Poll, so this count is 2 and not
  // 3.
  EXPECT_EQ(queue.Poll(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Poll(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(CompletionQueue, TasksFromOtherThreadsRunOnThePollingThread) {
  CompletionQueue queue;
  std::vector<std::thread::id> ranOn;
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&] {
      for (int j = 0; j < 100; ++j) queue.Post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
  }
  // With the posters joined, all 4 x 100 posts are in, so one Poll must return 400. ranOn has no
  // lock and relies on the tasks running on this thread.
  for (auto& t : posters) t.join();
  EXPECT_EQ(queue.Poll(), 400u);
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(CompletionQueue, ClearDropsWithoutRunning) {
  CompletionQueue queue;
  bool ran = false;
  queue.Post([&] { ran = true; });
  queue.Clear();
  EXPECT_EQ(queue.Poll(), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tessera
