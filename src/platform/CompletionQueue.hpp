#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tessera {

// Hands work finished on other threads (or deferred by a local fake) back to the main thread:
// Post from anywhere, Poll from the frame. Nothing runs inside Post.
class CompletionQueue {
 public:
  using Task = std::function<void()>;

  void Post(Task task);
  // Runs the tasks queued before the call, in posting order; tasks they post wait for the next
  // Poll, so a completion that starts another operation cannot starve the frame. Returns how
  // many ran.
  std::size_t Poll();
  std::size_t size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
};

}  // namespace tessera
