#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tessera {

// Splits a TCP byte stream into frames: a uint length (little-endian), then that many bytes.
// A length above the maximum frame size is an error: the peer is dropped, nothing is buffered.
class TcpFrameReader {
 public:
  explicit TcpFrameReader(std::size_t maxFrameSize) : maxFrameSize_(maxFrameSize) {}

  // Feeds received bytes; calls `onFrame` for each complete frame. Returns false (with
  // `error` set) when the stream is malformed; the reader is then unusable.
  bool Feed(std::span<const std::uint8_t> bytes, const std::function<void(std::span<const std::uint8_t>)>& onFrame,
            std::string& error);

  static void AppendFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> frame);

  void setMaxFrameSize(std::size_t maxFrameSize) { maxFrameSize_ = maxFrameSize; }
  // Bytes of a frame not yet complete.
  std::size_t buffered() const { return buffer_.size(); }

 private:
  bool Refuse(std::uint32_t length, std::string& error);

  static constexpr std::size_t kKeptCapacity = 64 * 1024;
  std::size_t maxFrameSize_;
  std::vector<std::uint8_t> buffer_;
  bool failed_ = false;
};

}  // namespace tessera
