#pragma once

#include <string>

#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

// Carries the object's name to clients: the content is the name in full and change states
// alike. Ground items and monsters are told apart by name on a client.
class NetworkName : public NetworkBehaviour {
 public:
  const std::string& cachedName() const { return cachedName_; }

  void OnSerialize(NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(NetworkReader& reader, bool initialState) override;

 private:
  std::string cachedName_;
};

}  // namespace tessera
