#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class Store;

// Writes the periodic save on a thread of its own, over a Store of its own on the server's
// database, so the tick only takes the snapshot. One save is in hand at a time; the tick offers
// the next snapshot once the last one is written. The characters go in transactions of a few
// dozen, so a write of the tick (a pick-up, a logout) waits at most for one of them.
class SaveWorker {
 public:
  static constexpr std::size_t kCharactersPerTransaction = 64;

  struct Outcome {
    int saved = 0;
    int offered = 0;
    double seconds = 0.0;
    std::string error;  // empty when every transaction held
  };

  explicit SaveWorker(std::string databaseLocation);
  // Finishes the save in hand, then stops.
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;

  bool busy() const;
  // Hands the snapshot over (taken at the Unix second `takenAt`); false, keeping nothing, while
  // the last one is still being written.
  bool submit(std::vector<CharacterRecord> snapshot, std::int64_t takenAt);
  // The saves finished since the last call.
  std::vector<Outcome> collect();
  // Blocks until the save in hand is written.
  void wait();

 private:
  void run();
  Outcome write(std::vector<CharacterRecord>& snapshot, std::int64_t takenAt);

  const std::string location_;
  std::unique_ptr<Store> store_;  // opened on the worker's thread, used only there
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<CharacterRecord> pending_;
  std::int64_t takenAt_ = 0;
  bool hasJob_ = false;
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<Outcome> finished_;
  std::thread thread_;
};

}  // namespace tessera
