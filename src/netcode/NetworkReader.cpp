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
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      std::uint8_t cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

void NetworkReader::Require(std::size_t count) const {
  if (count > remaining()) {
    throw NetworkError("Read past the end of the data: " + std::to_string(count) + " bytes needed at position " +
                       std::to_string(position_) + " of " + std::to_string(data_.size()));
  }
}

std::optional<std::string> NetworkReader::ReadNullableString() {
  std::uint16_t prefix = ReadUShort();
  if (prefix == 0) return std::nullopt;
  std::size_t length = prefix - 1u;
  if (length >= NetworkWriter::kMaxStringLength) {
    throw NetworkError("ReadString too long: " + std::to_string(length) + ". Limit is: " +
                       std::to_string(NetworkWriter::kMaxStringLength));
  }
  std::span<const std::uint8_t> bytes = ReadBytes(length);
  if (!IsValidUtf8(bytes)) throw NetworkError("ReadString malformed UTF-8 at position " + std::to_string(position_ - length));
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string NetworkReader::ReadString() {
  std::optional<std::string> s = ReadNullableString();
  return s ? std::move(*s) : std::string();
}

std::optional<std::span<const std::uint8_t>> NetworkReader::ReadBytesAndSize() {
  std::uint32_t prefix = ReadUInt();
  if (prefix == 0) return std::nullopt;
  return ReadBytes(prefix - 1u);
}

std::span<const std::uint8_t> NetworkReader::ReadBytes(std::size_t count) {
  Require(count);
  auto out = data_.subspan(position_, count);
  position_ += count;
  return out;
}

Vector3 NetworkReader::ReadVector3() {
  Vector3 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  v.z = ReadFloat();
  return v;
}

Quaternion NetworkReader::ReadQuaternion() {
  Quaternion q;
  q.x = ReadFloat();
  q.y = ReadFloat();
  q.z = ReadFloat();
  q.w = ReadFloat();
  return q;
}

Guid NetworkReader::ReadGuid() {
  Guid g;
  auto bytes = ReadBytes(16);
  std::copy(bytes.begin(), bytes.end(), g.bytes.begin());
  return g;
}

std::int32_t NetworkReader::ReadArrayCount() {
  std::int32_t count = ReadInt();
  if (count < -1) throw NetworkError("Received array with a negative count: " + std::to_string(count));
  if (count > 0 && static_cast<std::size_t>(count) > remaining()) {
    throw NetworkError("Received array that is too large: " + std::to_string(count));
  }
  return count;
}

}  // namespace tessera
