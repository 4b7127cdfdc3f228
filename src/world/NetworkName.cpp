/*
 * Sends the object's name and, on receipt, caches it and renames the local object, ignoring
 * initialState both ways.
 */
#include "world/NetworkName.hpp"

#include "engine/GameObject.hpp"

namespace tessera {

void NetworkName::OnSerialize(NetworkWriter& writer, bool /*initialState*/) { writer.Write(gameObject().name()); }

void NetworkName::OnDeserialize(NetworkReader& reader, bool /*initialState*/) {
  cachedName_ = reader.Read<std::string>();
  gameObject().setName(cachedName_);
}

}  // namespace tessera
