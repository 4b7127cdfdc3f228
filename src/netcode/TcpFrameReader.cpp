#include "netcode/TcpFrameReader.hpp"

namespace tessera {

bool TcpFrameReader::Feed(std::span<const std::uint8_t> bytes,
                          const std::function<void(std::span<const std::uint8_t>)>& onFrame, std::string& error) {
  if (failed_) return false;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::size_t pos = 0;
  while (buffer_.size() - pos >= 4) {
    std::uint32_t length = static_cast<std::uint32_t>(buffer_[pos]) | (static_cast<std::uint32_t>(buffer_[pos + 1]) << 8) |
                           (static_cast<std::uint32_t>(buffer_[pos + 2]) << 16) |
                           (static_cast<std::uint32_t>(buffer_[pos + 3]) << 24);
    if (length > maxFrameSize_) {
      failed_ = true;
      buffer_.clear();
      error = "frame of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(maxFrameSize_);
      return false;
    }
    if (buffer_.size() - pos - 4 < length) break;
    onFrame(std::span(buffer_).subspan(pos + 4, length));
    if (failed_ || buffer_.empty()) return !failed_;
    pos += 4 + length;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  // A large frame leaves a large buffer behind: give it back rather than hold it per peer.
  if (buffer_.empty() && buffer_.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(buffer_);
  return true;
}

void TcpFrameReader::AppendFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> frame) {
  auto length = static_cast<std::uint32_t>(frame.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  out.insert(out.end(), frame.begin(), frame.end());
}

}  // namespace tessera
