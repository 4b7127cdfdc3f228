/*
 * Holds the larger reads and the error paths of the reader. Each read takes its bytes through
 * Take, which checks the bounds and moves the position, and then decodes them. Strings and byte
 * blocks carry a prefix of length plus one, which leaves 0 free for null. Text gets a fast ASCII
 * scan first and the full UTF-8 check only from the first other byte on.
 */
#include "netcode/NetworkReader.hpp"

namespace tessera {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::uint8_t c = s[i];
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1; cp = c & 0x1Fu; min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2; cp = c & 0x0Fu; min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3; cp = c & 0x07u; min = 0x10000;
    } else {
      return false;
    }
    // The last byte of the sequence sits at i + extra. A three byte lead at i = 0 in 2 bytes of
    // data gives 0 + 2 >= 2 and is refused before the loop reads past the end.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      std::uint8_t cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // C0 80 decodes to 0, below the minimum of 0x80 for two bytes, so it fails as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// How many leading bytes are plain ASCII, eight at a time; only the rest needs the full check.
std::size_t AsciiPrefix(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    // The mask tests the top bit of all eight bytes at once; the byte loop below then finds
    // exactly where the ASCII run ends.
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

}  // namespace

void NetworkReader::FailPastEnd(std::size_t count) const {
  throw NetworkError("Read past the end of the data: " + std::to_string(count) + " bytes needed at position " +
                     std::to_string(position_) + " of " + std::to_string(size_));
}

std::string NetworkReader::ReadStringBytes(std::size_t length) {
  if (length >= NetworkWriter::kMaxStringLength) {
    throw NetworkError("ReadString too long: " + std::to_string(length) + ". Limit is: " +
                       std::to_string(NetworkWriter::kMaxStringLength));
  }
  const std::uint8_t* bytes = Take(length);
  std::size_t ascii = AsciiPrefix(bytes, length);
  // Starting after the ASCII prefix is sound because an ASCII byte is never part of a longer
  // sequence.
  if (ascii < length && !IsValidUtf8(std::span(bytes + ascii, length - ascii))) {
    // Take has already moved the position, so the length is subtracted to report where the string
    // began.
    throw NetworkError("ReadString malformed UTF-8 at position " + std::to_string(position_ - length));
  }
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

std::optional<std::string> NetworkReader::ReadNullableString() {
  std::uint16_t prefix = ReadUShort();
  if (prefix == 0) return std::nullopt;
  // Prefix 1 is an empty string and prefix 6 is five bytes.
  return ReadStringBytes(prefix - 1u);
}

std::string NetworkReader::ReadString() {
  std::uint16_t prefix = ReadUShort();
  if (prefix == 0) return {};
  return ReadStringBytes(prefix - 1u);
}

std::optional<std::span<const std::uint8_t>> NetworkReader::ReadBytesAndSize() {
  std::uint32_t prefix = ReadUInt();
  if (prefix == 0) return std::nullopt;
  return ReadBytes(prefix - 1u);
}

Vector3 NetworkReader::ReadVector3() {
  const std::uint8_t* at = Take(12);
  Vector3 v;
  v.x = Load<float>(at);
  v.y = Load<float>(at + 4);
  v.z = Load<float>(at + 8);
  return v;
}

Quaternion NetworkReader::ReadQuaternion() {
  const std::uint8_t* at = Take(16);
  Quaternion q;
  q.x = Load<float>(at);
  q.y = Load<float>(at + 4);
  q.z = Load<float>(at + 8);
  q.w = Load<float>(at + 12);
  return q;
}

Guid NetworkReader::ReadGuid() {
  Guid g;
  std::memcpy(g.bytes.data(), Take(16), 16);
  return g;
}

std::int32_t NetworkReader::ReadArrayCount() {
  std::int32_t count = ReadInt();
  if (count < -1) throw NetworkError("Received array with a negative count: " + std::to_string(count));
  // Counts each element as at least one byte. A count of 1000 with 40 bytes left throws here,
  // before ReadArrayInto reserves storage for it.
  if (count > 0 && static_cast<std::size_t>(count) > remaining()) {
    throw NetworkError("Received array that is too large: " + std::to_string(count));
  }
  return count;
}

}  // namespace tessera
