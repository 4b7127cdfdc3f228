/*
 * Gathers messages into size-limited batches laid end to end in one buffer and hands them out
 * stamped with a time. Begin and Commit enclose each message: it is written behind the current
 * batch, and Commit moves it into a new one if it does not fit. Sending swaps the filled buffer
 * away first, so messages added meanwhile wait for the next round.
 */
#include "netcode/Batcher.hpp"

#include <cstring>

namespace tessera {

NetworkWriter& Batcher::Begin() {
  if (starts_.empty()) {
    starts_.push_back(buffer_.position());
    buffer_.Append(kHeaderSize);
  }
  messageStart_ = buffer_.position();
  return buffer_;
}

void Batcher::Commit() {
  std::size_t end = buffer_.position();
  std::size_t batchStart = starts_.back();
  bool batchHadMessages = messageStart_ > batchStart + kHeaderSize;
  if (!batchHadMessages || end - batchStart <= batchSize_) return;
  // It does not fit behind the messages already there: it opens the next batch, whose
  // timestamp goes in front of it.
  std::size_t length = end - messageStart_;
  buffer_.Append(kHeaderSize);
  std::uint8_t* bytes = buffer_.mutableData();
  // With a batch size of 100, a batch at 0 and a message at 60 to 120, the message moves to 68 to
  // 128 and the new batch starts at 60. The ranges overlap, hence memmove.
  std::memmove(bytes + messageStart_ + kHeaderSize, bytes + messageStart_, length);
  starts_.push_back(messageStart_);
}

std::span<std::uint8_t> Batcher::Stamped(std::size_t index, double timestamp) {
  const std::vector<std::size_t>& starts = sendingStarts_;
  std::size_t begin = starts[index];
  std::size_t end = index + 1 < starts.size() ? starts[index + 1] : sending_.position();
  std::uint8_t* bytes = sending_.mutableData();
  NetworkWriter::Store(bytes + begin, timestamp);
  return {bytes + begin, end - begin};
}

void Batcher::Recycle(NetworkWriter& buffer, std::vector<std::size_t>& starts) {
  if (buffer.capacity() > kKeptCapacity) {
    buffer = NetworkWriter();
  } else {
    buffer.Reset();
  }
  starts.clear();
}

bool Batcher::GetBatch(double timestamp, std::vector<std::uint8_t>& out) {
  // Swaps only when a round begins; call until false to finish it.
  if (handedOut_ == 0) {
    std::swap(buffer_, sending_);
    std::swap(starts_, sendingStarts_);
  }
  while (handedOut_ < sendingStarts_.size()) {
    std::span<std::uint8_t> batch = Stamped(handedOut_++, timestamp);
    // An aborted message can leave a batch with only its header.
    if (batch.size() <= kHeaderSize) continue;
    out.assign(batch.begin(), batch.end());
    return true;
  }
  handedOut_ = 0;
  Recycle(sending_, sendingStarts_);
  return false;
}

bool Batcher::empty() const {
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : buffer_.position();
    if (end - starts_[i] > kHeaderSize) return false;
  }
  return true;
}

}  // namespace tessera
