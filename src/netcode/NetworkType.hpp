#pragma once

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
};

template <class T>
void RegisterNetworkType(typename NetworkType<T>::Writer writer, typename NetworkType<T>::Reader reader) {
  NetworkType<T>::write = writer;
  NetworkType<T>::read = reader;
}

template <class T>
bool IsNetworkTypeRegistered() {
  return NetworkType<T>::write != nullptr && NetworkType<T>::read != nullptr;
}

}  // namespace tessera
