#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

class NetworkWriter;
class NetworkReader;

// The per-type table of writers and readers for records that are not primitives. The game
// registers each record once at start-up; NetworkWriter::Write<T> and NetworkReader::Read<T>
// then find them by type alone (commands, calls, replicated variables and collections).
template <class T>
struct NetworkType {
  using Writer = void (*)(NetworkWriter&, const T&);
  using Reader = T (*)(NetworkReader&);
  static inline Writer write = nullptr;
  static inline Reader read = nullptr;
  // For a record of one fixed size: store and load through a pointer, each returning the byte
  // after the record. Arrays of such records then take their room once and move a pointer.
  using Store = std::uint8_t* (*)(std::uint8_t*, const T&);
  using Load = const std::uint8_t* (*)(const std::uint8_t*, T&);
  static inline std::size_t fixedSize = 0;
  static inline Store store = nullptr;
  static inline Load load = nullptr;
};

template <class T>
void RegisterNetworkType(typename NetworkType<T>::Writer writer, typename NetworkType<T>::Reader reader) {
  NetworkType<T>::write = writer;
  NetworkType<T>::read = reader;
}

template <class T>
void RegisterFixedNetworkType(typename NetworkType<T>::Writer writer, typename NetworkType<T>::Reader reader,
                              std::size_t size, typename NetworkType<T>::Store store,
                              typename NetworkType<T>::Load load) {
  RegisterNetworkType<T>(writer, reader);
  NetworkType<T>::fixedSize = size;
  NetworkType<T>::store = store;
  NetworkType<T>::load = load;
}

template <class T>
bool IsNetworkTypeRegistered() {
  return NetworkType<T>::write != nullptr && NetworkType<T>::read != nullptr;
}

}  // namespace tessera
