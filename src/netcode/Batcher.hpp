#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Packs whole messages into batches: a double timestamp, then messages back to back. A batch
// is closed when the next message would make it exceed the batch size; a single message larger
// than the batch size travels alone in a batch of its own.
//
// All batches of a peer live in one buffer, each with room for its timestamp in front, so a
// message is written (or copied) once, straight into its batch, and the transport is handed
// spans of that buffer. The buffer is kept between frames; one grown beyond kKeptCapacity by a
// burst (a player entering sees everything around at once) is released after it is sent: a
// thousand peers each keeping their largest burst held most of a busy server's memory.
class Batcher {
 public:
  static constexpr std::size_t kHeaderSize = 8;
  static constexpr std::size_t kKeptCapacity = 32 * 1024;

  explicit Batcher(std::size_t batchSize) : batchSize_(batchSize) {}

  // Copies one whole message (id and fields).
  void Add(std::span<const std::uint8_t> message) {
    Begin().WriteBytes(message);
    Commit();
  }
  // Writes one message in place: write its id and fields into the returned writer, then
  // Commit(), or Abort() to drop what was written of it.
  NetworkWriter& Begin();
  void Commit();
  void Abort() { buffer_.Truncate(messageStart_); }

  // Stamps every batch with `timestamp` and hands each to `send` as a span of the batcher's own
  // buffer, valid during the call. Messages added from inside `send` go out with the next flush.
  template <class Send>
  void Flush(double timestamp, Send&& send) {
    std::swap(buffer_, sending_);
    std::swap(starts_, sendingStarts_);
    for (std::size_t i = 0; i < sendingStarts_.size(); ++i) {
      std::span<std::uint8_t> batch = Stamped(i, timestamp);
      if (batch.size() > kHeaderSize) send(std::span<const std::uint8_t>(batch));
    }
    Recycle(sending_, sendingStarts_);
  }
  // Copies the next batch into `out`, stamped with `timestamp`; false when none is left (and
  // the batcher is empty again).
  bool GetBatch(double timestamp, std::vector<std::uint8_t>& out);
  bool empty() const;
  std::size_t batchSize() const { return batchSize_; }
  // Bytes queued for the next flush, timestamps included.
  std::size_t queuedBytes() const { return buffer_.position(); }

 private:
  std::span<std::uint8_t> Stamped(std::size_t index, double timestamp);
  static void Recycle(NetworkWriter& buffer, std::vector<std::size_t>& starts);

  std::size_t batchSize_;
  NetworkWriter buffer_;
  std::vector<std::size_t> starts_;  // where each batch (its timestamp) begins in buffer_
  std::size_t messageStart_ = 0;
  std::size_t handedOut_ = 0;  // batches GetBatch already copied out
  NetworkWriter sending_;      // the buffer being flushed
  std::vector<std::size_t> sendingStarts_;
};

}  // namespace tessera
