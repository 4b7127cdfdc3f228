/*
 * Swaps the whole queue out under the lock and runs it unlocked, so a task may itself call Post.
 */
#include "platform/CompletionQueue.hpp"

#include <utility>

namespace tessera {

void CompletionQueue::Post(Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::size_t CompletionQueue::Poll() {
  std::deque<Task> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(tasks_);
  }
  for (auto& task : ready) task();
  return ready.size();
}

std::size_t CompletionQueue::size() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void CompletionQueue::Clear() {
  // Declared before the lock, so the tasks are destroyed after the mutex is released.
  std::deque<Task> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(tasks_);
}

}  // namespace tessera
