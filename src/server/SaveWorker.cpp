/*
 * Runs one save at a time on a background thread. submit() parks a snapshot in pending_, run()
 * moves it out and writes it with the mutex released, and the Outcome waits in finished_ for
 * collect(). hasJob_ and writing_ together mark a save in hand. mutex_ guards the flags, the
 * snapshot and the outcomes, while store_ belongs to the worker thread alone.
 */
#include "server/SaveWorker.hpp"

#include <chrono>
#include <exception>

#include "server/store/Store.hpp"

namespace tessera {

SaveWorker::SaveWorker(std::string databaseLocation) : location_(std::move(databaseLocation)) {
  // Started in the body, once every member run() touches is built.
  thread_ = std::thread([this] { run(); });
}

SaveWorker::~SaveWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool SaveWorker::busy() const {
  std::lock_guard lock(mutex_);
  return hasJob_ || writing_;
}

bool SaveWorker::submit(std::vector<CharacterRecord> snapshot, std::int64_t takenAt) {
  {
    std::lock_guard lock(mutex_);
    if (hasJob_ || writing_ || stopping_) return false;
    pending_ = std::move(snapshot);
    takenAt_ = takenAt;
    hasJob_ = true;
  }
  wake_.notify_one();
  return true;
}

std::vector<SaveWorker::Outcome> SaveWorker::collect() {
  std::lock_guard lock(mutex_);
  std::vector<Outcome> out;
  out.swap(finished_);
  return out;
}

void SaveWorker::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasJob_ && !writing_; });
}

void SaveWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A job handed over before the stop is still written: it is the newest state there is.
    wake_.wait(lock, [this] { return hasJob_ || stopping_; });
    if (!hasJob_) break;
    std::vector<CharacterRecord> snapshot = std::move(pending_);
    pending_.clear();
    std::int64_t takenAt = takenAt_;
    // Both flags change under one lock, so busy() and wait() never see a gap between them.
    hasJob_ = false;
    writing_ = true;
    lock.unlock();
    Outcome outcome = write(snapshot, takenAt);
    lock.lock();
    writing_ = false;
    finished_.push_back(std::move(outcome));
    idle_.notify_all();
  }
  lock.unlock();
  store_.reset();  // the connection closes on the thread that used it
}

SaveWorker::Outcome SaveWorker::write(std::vector<CharacterRecord>& snapshot, std::int64_t takenAt) {
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  outcome.offered = static_cast<int>(snapshot.size());
  try {
    if (!store_) store_ = Store::Open(location_);
    std::vector<CharacterRecord*> part;
    // A snapshot of 150 goes as 64, 64 and 22; batches finished before a throw stay counted in
    // saved.
    for (std::size_t first = 0; first < snapshot.size(); first += kCharactersPerTransaction) {
      part.clear();
      for (std::size_t i = first; i < snapshot.size() && i < first + kCharactersPerTransaction; ++i) {
        part.push_back(&snapshot[i]);
      }
      outcome.saved += store_->characters().saveSnapshot(part, takenAt);
    }
    store_->tokens().purgeExpired(takenAt);
  } catch (const std::exception& e) {
    // The rest waits for the next interval; a connection that broke is opened again then.
    outcome.error = e.what();
    store_.reset();
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace tessera
