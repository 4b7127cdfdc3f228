#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace tessera {

// Packs whole messages into batches: a double timestamp, then messages back to back. A batch
// is closed when the next message would make it exceed the batch size; a single message larger
// than the batch size travels alone in a batch of its own.
class Batcher {
 public:
  static constexpr std::size_t kHeaderSize = 8;

  explicit Batcher(std::size_t batchSize) : batchSize_(batchSize) {}

  void Add(std::span<const std::uint8_t> message);
  // Moves the next finished batch into `out`, stamped with `timestamp`; false when none is left.
  bool GetBatch(double timestamp, std::vector<std::uint8_t>& out);
  bool empty() const { return messages_.empty(); }
  std::size_t batchSize() const { return batchSize_; }

 private:
  std::size_t batchSize_;
  std::deque<std::vector<std::uint8_t>> messages_;
};

}  // namespace tessera
