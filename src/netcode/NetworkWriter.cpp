#include "netcode/NetworkWriter.hpp"

#include <limits>

namespace tessera {

void NetworkWriter::WriteString(std::string_view v) {
  if (v.size() >= kMaxStringLength) {
    throw NetworkError("NetworkWriter.Write(string) too long: " + std::to_string(v.size()) +
                       ". Limit: " + std::to_string(kMaxStringLength));
  }
  WriteUShort(static_cast<std::uint16_t>(v.size() + 1));
  WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(v.data()), v.size()));
}

void NetworkWriter::WriteNullableString(const std::optional<std::string>& v) {
  if (v) {
    WriteString(*v);
  } else {
    WriteNullString();
  }
}

void NetworkWriter::WriteBytesAndSize(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) throw NetworkError("byte block too large");
  WriteUInt(static_cast<std::uint32_t>(bytes.size() + 1));
  WriteBytes(bytes);
}

void NetworkWriter::PatchInt(std::size_t at, std::int32_t v) {
  if (at + 4 > buffer_.size()) throw NetworkError("PatchInt outside the written bytes");
  auto u = static_cast<std::uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i) buffer_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace tessera
