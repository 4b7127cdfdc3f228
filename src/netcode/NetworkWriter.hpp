#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Quaternion.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkError.hpp"
#include "netcode/NetworkType.hpp"

namespace tessera {

class GameObject;
class NetworkBehaviour;
class NetworkIdentity;

// Entity references travel as the referenced object's net id, 0 for none.
std::uint32_t NetworkEntityNetId(const NetworkIdentity* identity);
std::uint32_t NetworkEntityNetId(const NetworkBehaviour* behaviour);
std::uint32_t NetworkEntityNetId(const GameObject* object);

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {};
// An optional array; a plain record has no value_type, so the test must not ask for one.
template <class T>
struct IsNullableArray : std::false_type {};
template <class T, class A>
struct IsNullableArray<std::optional<std::vector<T, A>>> : std::true_type {};

// Little-endian, byte by byte, no alignment, no compression. Failures throw NetworkError and
// leave the buffer as it was before the failing value.
class NetworkWriter {
 public:
  static constexpr std::size_t kMaxStringLength = 32768;

  void Reset() { buffer_.clear(); }
  std::size_t position() const { return buffer_.size(); }
  std::span<const std::uint8_t> data() const { return buffer_; }
  std::vector<std::uint8_t> ToVector() const { return buffer_; }

  void WriteByte(std::uint8_t v) { buffer_.push_back(v); }
  void WriteSByte(std::int8_t v) { WriteByte(static_cast<std::uint8_t>(v)); }
  void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
  void WriteShort(std::int16_t v) { WriteLittle(static_cast<std::uint16_t>(v)); }
  void WriteUShort(std::uint16_t v) { WriteLittle(v); }
  void WriteInt(std::int32_t v) { WriteLittle(static_cast<std::uint32_t>(v)); }
  void WriteUInt(std::uint32_t v) { WriteLittle(v); }
  void WriteLong(std::int64_t v) { WriteLittle(static_cast<std::uint64_t>(v)); }
  void WriteULong(std::uint64_t v) { WriteLittle(v); }
  void WriteFloat(float v) { WriteUInt(std::bit_cast<std::uint32_t>(v)); }
  void WriteDouble(double v) { WriteULong(std::bit_cast<std::uint64_t>(v)); }

  // Prefix N+1 and the N UTF-8 bytes; N must be below kMaxStringLength.
  void WriteString(std::string_view v);
  void WriteNullString() { WriteUShort(0); }
  void WriteNullableString(const std::optional<std::string>& v);

  // Byte block: prefix N+1 (uint) and the bytes; prefix 0 is a null block.
  void WriteBytesAndSize(std::span<const std::uint8_t> bytes);
  void WriteNullBytes() { WriteUInt(0); }
  // Raw bytes with no prefix.
  void WriteBytes(std::span<const std::uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

  void WriteVector2(Vector2 v) { WriteFloat(v.x); WriteFloat(v.y); }
  void WriteVector3(Vector3 v) { WriteFloat(v.x); WriteFloat(v.y); WriteFloat(v.z); }
  void WriteQuaternion(Quaternion q) { WriteFloat(q.x); WriteFloat(q.y); WriteFloat(q.z); WriteFloat(q.w); }
  void WriteGuid(const Guid& g) { WriteBytes(g.bytes); }

  // Drops everything written after `size` bytes (undoes a value that failed half-way).
  void Truncate(std::size_t size) {
    if (size < buffer_.size()) buffer_.resize(size);
  }
  // Overwrites four bytes already written (content lengths of the object state payload).
  void PatchInt(std::size_t at, std::int32_t v);

  // Any primitive, enumeration, entity reference, array or registered record.
  template <class T>
  void Write(const T& v);

  // int count (-1 for null), then each element.
  template <class T>
  void WriteArray(const std::vector<T>& items) {
    WriteInt(static_cast<std::int32_t>(items.size()));
    for (const T& item : items) Write(item);
  }
  template <class T>
  void WriteNullableArray(const std::optional<std::vector<T>>& items) {
    if (!items) {
      WriteInt(-1);
      return;
    }
    WriteArray(*items);
  }

 private:
  template <class U>
  void WriteLittle(U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i) buffer_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::vector<std::uint8_t> buffer_;
};

template <class T>
void NetworkWriter::Write(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    WriteBool(v);
  } else if constexpr (std::is_enum_v<T>) {
    Write(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    WriteByte(v);
  } else if constexpr (std::is_same_v<T, std::int8_t>) {
    WriteSByte(v);
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    WriteShort(v);
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    WriteUShort(v);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    WriteInt(v);
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    WriteUInt(v);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    WriteLong(v);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    WriteULong(v);
  } else if constexpr (std::is_same_v<T, float>) {
    WriteFloat(v);
  } else if constexpr (std::is_same_v<T, double>) {
    WriteDouble(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    WriteString(v);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    WriteNullableString(v);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    WriteVector2(v);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    WriteVector3(v);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    WriteQuaternion(v);
  } else if constexpr (std::is_same_v<T, Guid>) {
    WriteGuid(v);
  } else if constexpr (std::is_pointer_v<T>) {
    WriteUInt(NetworkEntityNetId(v));
  } else if constexpr (IsStdVector<T>::value) {
    WriteArray(v);
  } else if constexpr (IsNullableArray<T>::value) {
    WriteNullableArray(v);
  } else {
    if (NetworkType<T>::write == nullptr) throw NetworkError("no network writer registered for this type");
    NetworkType<T>::write(*this, v);
  }
}

}  // namespace tessera
