#pragma once

#include <bit>
#include <cstdint>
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
// unspecified and the caller drops the data.
class NetworkReader {
 public:
  explicit NetworkReader(std::span<const std::uint8_t> data, const NetworkObjects* objects = nullptr)
      : data_(data), objects_(objects) {}

  std::size_t position() const { return position_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - position_; }
  const NetworkObjects* objects() const { return objects_; }
  void setObjects(const NetworkObjects* objects) { objects_ = objects; }

  std::uint8_t ReadByte() { Require(1); return data_[position_++]; }
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
  bool ReadBool() { return ReadByte() != 0; }
  std::int16_t ReadShort() { return static_cast<std::int16_t>(ReadLittle<std::uint16_t>()); }
  std::uint16_t ReadUShort() { return ReadLittle<std::uint16_t>(); }
  std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadLittle<std::uint32_t>()); }
  std::uint32_t ReadUInt() { return ReadLittle<std::uint32_t>(); }
  std::int64_t ReadLong() { return static_cast<std::int64_t>(ReadLittle<std::uint64_t>()); }
  std::uint64_t ReadULong() { return ReadLittle<std::uint64_t>(); }
  float ReadFloat() { return std::bit_cast<float>(ReadUInt()); }
  double ReadDouble() { return std::bit_cast<double>(ReadULong()); }

  // A null string reads as empty here; ReadNullableString keeps the difference.
  std::string ReadString();
  std::optional<std::string> ReadNullableString();

  // A null block reads as nullopt. The span points into the reader's data.
  std::optional<std::span<const std::uint8_t>> ReadBytesAndSize();
  std::span<const std::uint8_t> ReadBytes(std::size_t count);
  void Skip(std::size_t count) { Require(count); position_ += count; }

  Vector2 ReadVector2() { float x = ReadFloat(); return {x, ReadFloat()}; }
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
    std::int32_t count = ReadArrayCount();
    std::vector<T> items;
    if (count <= 0) return items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) items.push_back(Read<T>());
    return items;
  }
  template <class T>
  std::optional<std::vector<T>> ReadNullableArray() {
    std::size_t start = position_;
    if (ReadInt() == -1) return std::nullopt;
    position_ = start;
    return ReadArray<T>();
  }

 private:
  void Require(std::size_t count) const;
  template <class U>
  U ReadLittle() {
    Require(sizeof(U));
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(data_[position_ + i]) << (8 * i)));
    position_ += sizeof(U);
    return v;
  }
  template <class T>
  T* ReadEntity();

  std::span<const std::uint8_t> data_;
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
