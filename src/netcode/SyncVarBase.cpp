/*
 * Connects replicated variables, collections and level markers to their behaviour: construction
 * registers each one, and a variable's or collection's number then selects its dirty bit.
 */
#include "netcode/SyncVarBase.hpp"

#include "engine/Game.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/SyncLevel.hpp"
#include "netcode/SyncObject.hpp"

namespace tessera {

SyncVarBase::SyncVarBase(NetworkBehaviour* owner) : owner_(owner), bit_(owner->RegisterSyncVar(this)) {}

// Bit 3 becomes mask 8; the 64-bit one keeps shifts past bit 31 defined.
void SyncVarBase::MarkDirty() { owner_->SetSyncVarDirtyBit(std::uint64_t{1} << bit_); }

SyncObject::SyncObject(NetworkBehaviour* owner) : owner_(owner), index_(owner->RegisterSyncObject(this)) {}

bool SyncObject::RecordsChanges() const { return owner_->RecordsChanges(); }

void SyncObject::MarkDirty() { owner_->syncObjectDirtyBits_ |= std::uint64_t{1} << index_; }

SyncLevel::SyncLevel(NetworkBehaviour* owner) { owner->BeginSyncLevel(); }

const NetworkObjects* NetworkObjectsOf(const NetworkBehaviour* behaviour) {
  // Without a behaviour or an identity the answer is nullptr, and game() is not called.
  if (behaviour == nullptr || behaviour->netIdentity() == nullptr) return nullptr;
  return behaviour->game().findService<NetworkObjects>();
}

}  // namespace tessera
