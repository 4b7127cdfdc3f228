#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkError.hpp"
#include "netcode/NetworkType.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

class NetworkIdentity;
class NetworkObjects;

// The object behind a net id in `objects`, or nullptr when absent (or no table is given).
NetworkIdentity* NetworkFindSpawned(const NetworkObjects* objects, std::uint32_t netId);
GameObject& NetworkIdentityObject(NetworkIdentity& identity);

// The object with `netId` in `objects` seen as T (NetworkIdentity, GameObject or one of its
// components), or nullptr when it is absent or has no such component.
template <class T>
T* ResolveNetworkEntity(const NetworkObjects* objects, std::uint32_t netId) {
  NetworkIdentity* identity = NetworkFindSpawned(objects, netId);
  if (identity == nullptr) return nullptr;
  using U = std::remove_const_t<T>;
  if constexpr (std::is_same_v<U, NetworkIdentity>) {
    return identity;
  } else if constexpr (std::is_same_v<U, GameObject>) {
    return &NetworkIdentityObject(*identity);
  } else {
    return NetworkIdentityObject(*identity).template GetComponent<U>();
  }
}

// Reads what NetworkWriter wrote. Every failure (past the end, a string or array too long,
// malformed UTF-8) throws NetworkError without reading out of bounds; the position then is
// unspecified and the caller drops the data. The bounds checks are inline and the error texts
// are built out of line, so a read of a fixed-size value is a compare and a load; a record of
// fixed size takes all its bytes with Take() and loads its fields with Load().
class NetworkReader {
 public:
  explicit NetworkReader(std::span<const std::uint8_t> data, const NetworkObjects* objects = nullptr)
      : data_(data.data()), size_(data.size()), objects_(objects) {}

  std::size_t position() const { return position_; }
  std::size_t size() const { return size_; }
  std::size_t remaining() const { return size_ - position_; }
  const NetworkObjects* objects() const { return objects_; }
  void setObjects(const NetworkObjects* objects) { objects_ = objects; }

  // The next `count` bytes, checked once; the position moves past them.
  const std::uint8_t* Take(std::size_t count) {
    Require(count);
    const std::uint8_t* at = data_ + position_;
    position_ += count;
    return at;
  }
  // The little-endian value stored at `at` (which must hold sizeof(U) readable bytes).
  template <class U>
  static U Load(const std::uint8_t* at) {
    static_assert(std::is_integral_v<U> || std::is_floating_point_v<U>);
    if constexpr (std::is_same_v<U, bool>) {
      return *at != 0;
    } else {
      U v;
      std::memcpy(&v, at, sizeof(U));
      if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) v = ByteSwapped(v);
      return v;
    }
  }

  std::uint8_t ReadByte() { return *Take(1); }
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
  bool ReadBool() { return ReadByte() != 0; }
  std::int16_t ReadShort() { return Load<std::int16_t>(Take(2)); }
  std::uint16_t ReadUShort() { return Load<std::uint16_t>(Take(2)); }
  std::int32_t ReadInt() { return Load<std::int32_t>(Take(4)); }
  std::uint32_t ReadUInt() { return Load<std::uint32_t>(Take(4)); }
  std::int64_t ReadLong() { return Load<std::int64_t>(Take(8)); }
  std::uint64_t ReadULong() { return Load<std::uint64_t>(Take(8)); }
  float ReadFloat() { return Load<float>(Take(4)); }
  double ReadDouble() { return Load<double>(Take(8)); }

  // A null string reads as empty here; ReadNullableString keeps the difference.
  std::string ReadString();
  std::optional<std::string> ReadNullableString();

  // A null block reads as nullopt. The span points into the reader's data.
  std::optional<std::span<const std::uint8_t>> ReadBytesAndSize();
  std::span<const std::uint8_t> ReadBytes(std::size_t count) { return {Take(count), count}; }
  void Skip(std::size_t count) { Take(count); }

  Vector2 ReadVector2() {
    const std::uint8_t* at = Take(8);
    return {Load<float>(at), Load<float>(at + 4)};
  }
  Vector3 ReadVector3();
  Quaternion ReadQuaternion();
  Guid ReadGuid();

  // The int count of an array: -1 for null, otherwise 0..remaining(). Below -1 or above the
  // bytes left fails. Passing this check does not mean the elements are all there: their own
  // reads still fail cleanly at the end of the data.
  std::int32_t ReadArrayCount();

  template <class T>
  T Read();

  template <class T>
  std::vector<T> ReadArray() {
    std::vector<T> items;
    ReadArrayInto(items);
    return items;
  }
  // Reads a whole array into `items`, reusing its storage; a null array leaves it empty.
  // On a failure `items` holds what was read so far.
  template <class T>
  void ReadArrayInto(std::vector<T>& items) {
    std::int32_t count = ReadArrayCount();
    items.clear();
    if (count > 0) ReadElementsInto(items, static_cast<std::size_t>(count));
  }
  // Appends `count` elements read back to back (the caller checked `count` against the data).
  template <class T>
  void ReadElementsInto(std::vector<T>& items, std::size_t count) {
    if (count == 0) return;  // an empty list of a type with no reader registered is fine
    if constexpr (kIsNetworkRecord<T>) {
      if (auto load = NetworkType<T>::load) {
        const std::uint8_t* at = Take(NetworkType<T>::fixedSize * count);
        std::size_t first = items.size();
        items.resize(first + count);
        for (std::size_t i = first; i < items.size(); ++i) at = load(at, items[i]);
        return;
      }
    }
    items.reserve(items.size() + count);
    if constexpr (kIsNetworkRecord<T>) {
      auto read = NetworkType<T>::read;  // once: see NetworkWriter::WriteElements
      if (read == nullptr) throw NetworkError("no network reader registered for this type");
      for (std::size_t i = 0; i < count; ++i) items.emplace_back(Calling<T>{read, *this});
    } else {
      for (std::size_t i = 0; i < count; ++i) items.emplace_back(Reading<T>{*this});
    }
  }
  // Converts to the next T of the reader, so a container builds the element in place from the
  // reader's result instead of copying a temporary (a copy of a record just stored field by
  // field stalls on the narrow stores).
  template <class T>
  struct Reading {
    NetworkReader& reader;
    operator T() const { return reader.Read<T>(); }
  };
  template <class T>
  struct Calling {
    typename NetworkType<T>::Reader read;
    NetworkReader& reader;
    operator T() const { return read(reader); }
  };
  template <class T>
  std::optional<std::vector<T>> ReadNullableArray() {
    std::size_t start = position_;
    if (ReadInt() == -1) return std::nullopt;
    position_ = start;
    return ReadArray<T>();
  }

 private:
  void Require(std::size_t count) const {
    if (count > size_ - position_) [[unlikely]] FailPastEnd(count);
  }
  [[noreturn]] void FailPastEnd(std::size_t count) const;
  std::string ReadStringBytes(std::size_t length);
  template <class U>
  static U ByteSwapped(U v) {
    using Bits = std::conditional_t<sizeof(U) == 2, std::uint16_t, std::conditional_t<sizeof(U) == 4, std::uint32_t, std::uint64_t>>;
    Bits b = std::bit_cast<Bits>(v);
    Bits out = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) out = static_cast<Bits>(out | (((b >> (8 * i)) & 0xFFu) << (8 * (sizeof(U) - 1 - i))));
    return std::bit_cast<U>(out);
  }
  template <class T>
  T* ReadEntity();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  const NetworkObjects* objects_;
};

template <class T>
T* NetworkReader::ReadEntity() {
  return ResolveNetworkEntity<T>(objects_, ReadUInt());
}

template <class T>
T NetworkReader::Read() {
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool();
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(Read<std::underlying_type_t<T>>());
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    return ReadByte();
  } else if constexpr (std::is_same_v<T, std::int8_t>) {
    return ReadSByte();
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    return ReadShort();
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return ReadUShort();
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return ReadInt();
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return ReadUInt();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return ReadLong();
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return ReadULong();
  } else if constexpr (std::is_same_v<T, float>) {
    return ReadFloat();
  } else if constexpr (std::is_same_v<T, double>) {
    return ReadDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString();
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return ReadNullableString();
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return ReadVector2();
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return ReadVector3();
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return ReadQuaternion();
  } else if constexpr (std::is_same_v<T, Guid>) {
    return ReadGuid();
  } else if constexpr (std::is_pointer_v<T>) {
    return ReadEntity<std::remove_pointer_t<T>>();
  } else if constexpr (IsStdVector<T>::value) {
    return ReadArray<typename T::value_type>();
  } else if constexpr (IsNullableArray<T>::value) {
    return ReadNullableArray<typename T::value_type::value_type>();
  } else {
    if (NetworkType<T>::read == nullptr) throw NetworkError("no network reader registered for this type");
    return NetworkType<T>::read(*this);
  }
}

}  // namespace tessera
