/*
 * Cuts a received byte stream into length-prefixed frames and writes the same prefix for outgoing
 * ones. Feed cuts straight from the caller's bytes when buffer_ is empty, otherwise it appends
 * them there first; an unfinished tail waits in buffer_ for the next call. An oversized length
 * ends in Refuse, and later Feeds return false.
 */
#include "netcode/TcpFrameReader.hpp"

namespace tessera {

namespace {
// Needs four readable bytes at p; shifting them works for any alignment and host byte order: 05 01
// 00 00 gives 261.
std::uint32_t LengthAt(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}
}  // namespace

bool TcpFrameReader::Feed(std::span<const std::uint8_t> bytes,
                          const std::function<void(std::span<const std::uint8_t>)>& onFrame, std::string& error) {
  if (failed_) return false;
  // Nothing held over: whole frames are handed over where they lie, and only the tail of an
  // unfinished one is copied.
  std::span<const std::uint8_t> rest = bytes;
  if (buffer_.empty()) {
    while (rest.size() >= 4) {
      const std::uint32_t length = LengthAt(rest.data());
      if (length > maxFrameSize_) return Refuse(length, error);
      // Subtracting from the size, at least 4 here, cannot wrap, whereas adding 4 to length could.
      if (rest.size() - 4 < length) break;
      onFrame(rest.subspan(4, length));
      if (failed_) return false;
      rest = rest.subspan(4 + length);
    }
    buffer_.assign(rest.begin(), rest.end());
    return true;
  }
  buffer_.insert(buffer_.end(), rest.begin(), rest.end());
  std::size_t pos = 0;
  while (buffer_.size() - pos >= 4) {
    const std::uint32_t length = LengthAt(buffer_.data() + pos);
    if (length > maxFrameSize_) return Refuse(length, error);
    if (buffer_.size() - pos - 4 < length) break;
    onFrame(std::span(buffer_).subspan(pos + 4, length));
    // If the buffer was emptied during the call, moving pos on would make size() - pos wrap.
    if (failed_ || buffer_.empty()) return !failed_;
    pos += 4 + length;
  }
  // One erase after the loop: of 10 bytes with a 3-byte frame first, pos is 7 and 3 stay.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  // A large frame leaves a large buffer behind: give it back rather than hold it per peer.
  if (buffer_.empty() && buffer_.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(buffer_);
  return true;
}

bool TcpFrameReader::Refuse(std::uint32_t length, std::string& error) {
  failed_ = true;
  buffer_.clear();
  error = "frame of " + std::to_string(length) + " bytes is over the limit of " + std::to_string(maxFrameSize_);
  return false;
}

// The size must fit 32 bits; an empty frame becomes four zero bytes.
void TcpFrameReader::AppendFrame(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> frame) {
  const auto length = static_cast<std::uint32_t>(frame.size());
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  out.insert(out.end(), header, header + 4);
  out.insert(out.end(), frame.begin(), frame.end());
}

}  // namespace tessera
