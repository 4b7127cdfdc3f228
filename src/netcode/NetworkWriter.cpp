/*
 * Holds the writer's rarer paths: enlarging the buffer, refusing an overlong string, writing a
 * length-prefixed block and overwriting an int already written.
 */
#include "netcode/NetworkWriter.hpp"

#include <algorithm>
#include <limits>

namespace tessera {

void NetworkWriter::Grow(std::size_t count) {
  std::size_t needed = size_ + count;
  if (needed < count) throw NetworkError("NetworkWriter buffer too large");
  // At least doubling keeps copies few: a full 256-byte buffer asked for 4 more becomes 512.
  std::size_t capacity = std::max<std::size_t>({needed, storage_.size() * 2, 256});
  storage_.resize(capacity);
}

void NetworkWriter::FailStringTooLong(std::size_t length) {
  throw NetworkError("NetworkWriter.Write(string) too long: " + std::to_string(length) +
                     ". Limit: " + std::to_string(kMaxStringLength));
}

void NetworkWriter::WriteBytesAndSize(std::span<const std::uint8_t> bytes) {
  // The prefix is size plus one, so the largest uint would wrap to 0, the null block.
  if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) throw NetworkError("byte block too large");
  WriteUInt(static_cast<std::uint32_t>(bytes.size() + 1));
  WriteBytes(bytes);
}

void NetworkWriter::PatchInt(std::size_t at, std::int32_t v) {
  if (at + 4 > size_) throw NetworkError("PatchInt outside the written bytes");
  Store(storage_.data() + at, v);
}

}  // namespace tessera
