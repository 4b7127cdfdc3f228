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

// A type that travels through the per-type table rather than as a built-in encoding.
template <class T>
inline constexpr bool kIsNetworkRecord =
    !(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> || std::is_same_v<T, std::string> ||
      std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
      std::is_same_v<T, Quaternion> || std::is_same_v<T, Guid> || IsStdVector<T>::value || IsNullableArray<T>::value);

// Little-endian, byte by byte, no alignment, no compression. Failures throw NetworkError and
// leave the buffer as it was before the failing value.
//
// The bytes live in one buffer that only grows (writers are pooled, so it is allocated once);
// every value is stored through a pointer after one capacity check. A record of fixed size
// asks for all its bytes with Append() and stores its fields with Store(), one check per record.
class NetworkWriter {
 public:
  static constexpr std::size_t kMaxStringLength = 32768;

  void Reset() { size_ = 0; }
  std::size_t position() const { return size_; }
  std::span<const std::uint8_t> data() const { return {storage_.data(), size_}; }
  // The written bytes, for patching in place.
  std::uint8_t* mutableData() { return storage_.data(); }
  std::size_t capacity() const { return storage_.size(); }
  std::vector<std::uint8_t> ToVector() const { return {storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(size_)}; }

  // Room for `count` more bytes without a further allocation.
  void Reserve(std::size_t count) {
    if (storage_.size() - size_ < count) [[unlikely]] Grow(count);
  }
  // `count` new bytes at the end, to be filled by the caller through the returned pointer.
  std::uint8_t* Append(std::size_t count) {
    Reserve(count);
    std::uint8_t* at = storage_.data() + size_;
    size_ += count;
    return at;
  }
  // Stores `v` little-endian at `at` and returns the byte after it.
  template <class U>
  static std::uint8_t* Store(std::uint8_t* at, U v) {
    static_assert(std::is_integral_v<U> || std::is_floating_point_v<U>);
    if constexpr (std::is_same_v<U, bool>) {
      *at = v ? 1 : 0;
      return at + 1;
    } else {
      if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) v = ByteSwapped(v);
      std::memcpy(at, &v, sizeof(U));
      return at + sizeof(U);
    }
  }

  void WriteByte(std::uint8_t v) { *Append(1) = v; }
  void WriteSByte(std::int8_t v) { WriteByte(static_cast<std::uint8_t>(v)); }
  void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
  void WriteShort(std::int16_t v) { WriteLittle(v); }
  void WriteUShort(std::uint16_t v) { WriteLittle(v); }
  void WriteInt(std::int32_t v) { WriteLittle(v); }
  void WriteUInt(std::uint32_t v) { WriteLittle(v); }
  void WriteLong(std::int64_t v) { WriteLittle(v); }
  void WriteULong(std::uint64_t v) { WriteLittle(v); }
  void WriteFloat(float v) { WriteLittle(v); }
  void WriteDouble(double v) { WriteLittle(v); }

  // Prefix N+1 and the N UTF-8 bytes; N must be below kMaxStringLength.
  void WriteString(std::string_view v) {
    if (v.size() >= kMaxStringLength) [[unlikely]] FailStringTooLong(v.size());
    std::uint8_t* at = Store(Append(2 + v.size()), static_cast<std::uint16_t>(v.size() + 1));
    if (!v.empty()) std::memcpy(at, v.data(), v.size());
  }
  void WriteNullString() { WriteUShort(0); }
  void WriteNullableString(const std::optional<std::string>& v) {
    if (v) {
      WriteString(*v);
    } else {
      WriteNullString();
    }
  }

  // Byte block: prefix N+1 (uint) and the bytes; prefix 0 is a null block.
  void WriteBytesAndSize(std::span<const std::uint8_t> bytes);
  void WriteNullBytes() { WriteUInt(0); }
  // Raw bytes with no prefix.
  void WriteBytes(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) std::memcpy(Append(bytes.size()), bytes.data(), bytes.size());
  }

  void WriteVector2(Vector2 v) { Store(Store(Append(8), v.x), v.y); }
  void WriteVector3(Vector3 v) { Store(Store(Store(Append(12), v.x), v.y), v.z); }
  void WriteQuaternion(Quaternion q) { Store(Store(Store(Store(Append(16), q.x), q.y), q.z), q.w); }
  void WriteGuid(const Guid& g) { WriteBytes(g.bytes); }

  // Drops everything written after `size` bytes (undoes a value that failed half-way).
  void Truncate(std::size_t size) {
    if (size < size_) size_ = size;
  }
  // Overwrites four bytes already written (content lengths of the object state payload).
  void PatchInt(std::size_t at, std::int32_t v);

  // Any primitive, enumeration, entity reference, array or registered record.
  template <class T>
  void Write(const T& v);

  // int count (-1 for null), then each element. The room for the whole array is taken once,
  // sized from the first element (records of one type are mostly of one size).
  template <class T>
  void WriteArray(const std::vector<T>& items) {
    WriteInt(static_cast<std::int32_t>(items.size()));
    WriteElements(std::span<const T>(items));
  }
  // The elements alone, back to back.
  template <class T>
  void WriteElements(std::span<const T> items) {
    if (items.empty()) return;
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      Reserve(items.size() * sizeof(T));
      for (const T& item : items) Write(item);
    } else if constexpr (kIsNetworkRecord<T>) {
      if (auto store = NetworkType<T>::store) {
        std::uint8_t* at = Append(NetworkType<T>::fixedSize * items.size());
        for (const T& item : items) at = store(at, item);
        return;
      }
      // The table entry is read once: a call through it could change it, as far as the
      // compiler knows, so a loop over Write() would load it again for every element.
      auto write = NetworkType<T>::write;
      if (write == nullptr) throw NetworkError("no network writer registered for this type");
      std::size_t before = size_;
      write(*this, items.front());
      Reserve((size_ - before) * (items.size() - 1));
      for (std::size_t i = 1; i < items.size(); ++i) write(*this, items[i]);
    } else {
      std::size_t before = size_;
      Write(items.front());
      Reserve((size_ - before) * (items.size() - 1));
      for (std::size_t i = 1; i < items.size(); ++i) Write(items[i]);
    }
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
  static U ByteSwapped(U v) {
    using Bits = std::conditional_t<sizeof(U) == 2, std::uint16_t, std::conditional_t<sizeof(U) == 4, std::uint32_t, std::uint64_t>>;
    Bits b = std::bit_cast<Bits>(v);
    Bits out = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) out = static_cast<Bits>(out | (((b >> (8 * i)) & 0xFFu) << (8 * (sizeof(U) - 1 - i))));
    return std::bit_cast<U>(out);
  }
  template <class U>
  void WriteLittle(U v) {
    Store(Append(sizeof(U)), v);
  }
  void Grow(std::size_t count);
  [[noreturn]] static void FailStringTooLong(std::size_t length);

  std::vector<std::uint8_t> storage_;  // its size is the capacity; size_ bytes are written
  std::size_t size_ = 0;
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
