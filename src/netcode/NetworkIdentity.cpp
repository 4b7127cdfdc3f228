/*
 * Turns the networked components of an object into a payload and back. The payload is a run of
 * records, each a component index byte, an int length and that many bytes of content. Both
 * serializers write into the owner's buffer first and copy the finished record to the observers'
 * buffer when the sync mode allows it. Deserialize walks the same records and finds components by
 * index, so sender and receiver need the same component order.
 */
#include "netcode/NetworkIdentity.hpp"

#include "engine/GameObject.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {

const std::vector<NetworkBehaviour*>& NetworkIdentity::behaviours() const {
  // Collected once, on the first call, which also fixes each componentIndex_. A component added to
  // the object later is not picked up here.
  if (behavioursCollected_) return behaviours_;
  behavioursCollected_ = true;
  for (const auto& c : gameObject().components()) {
    auto* b = dynamic_cast<NetworkBehaviour*>(c.get());
    if (b == nullptr) continue;
    // Indices run from 0 to 254, so each fits the single index byte of a record.
    if (behaviours_.size() == kMaxComponents) {
      game().log().errorf("{} has more than {} networked components; the rest are not networked",
                                               gameObject().name(), kMaxComponents);
      break;
    }
    b->componentIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
  }
  return behaviours_;
}

void NetworkIdentity::OnDestroy() {
  if (isServer_) {
    if (NetworkServer* server = game().findService<NetworkServer>()) server->OnIdentityDestroyed(*this);
  }
  // Not an else: an object can be both server and client in host mode, and then both services must
  // forget it.
  if (isClient_) {
    if (NetworkClient* client = game().findService<NetworkClient>()) client->OnIdentityDestroyed(*this);
  }
}

bool NetworkIdentity::WriteComponent(NetworkWriter& writer, NetworkBehaviour& behaviour, bool initialState) const {
  std::size_t recordStart = writer.position();
  try {
    writer.WriteByte(static_cast<std::uint8_t>(behaviour.componentIndex()));
    std::size_t lengthAt = writer.position();
    // A placeholder, since the length is known only after OnSerialize has run. A component 2 that
    // writes 8 bytes gives a 13 byte record: 1 for the index, 4 for the length (patched to 8) and
    // 8 of content.
    writer.WriteInt(0);
    std::size_t start = writer.position();
    behaviour.OnSerialize(writer, initialState);
    writer.PatchInt(lengthAt, static_cast<std::int32_t>(writer.position() - start));
    return true;
  } catch (const NetworkError& e) {
    // The record is left out whole; the receiver reads the others by their lengths.
    writer.Truncate(recordStart);
    game().log().errorf("State of component {} of {} not sent: {}", behaviour.componentIndex(), gameObject().name(),
                        e.what());
    return false;
  }
}

namespace {
void CopyTail(const NetworkWriter& from, std::size_t start, NetworkWriter& to) {
  to.WriteBytes(from.data().subspan(start));
}
}  // namespace

void NetworkIdentity::SerializeAll(NetworkWriter& ownerWriter, NetworkWriter& observersWriter) const {
  for (NetworkBehaviour* b : behaviours()) {
    std::size_t start = ownerWriter.position();
    // The bytes are copied rather than serialized again, so OnSerialize runs once per component
    // and both buffers hold the same record.
    if (WriteComponent(ownerWriter, *b, true) && b->syncMode == SyncMode::Observers) {
      CopyTail(ownerWriter, start, observersWriter);
    }
  }
}

bool NetworkIdentity::SerializeDirty(double now, NetworkWriter& ownerWriter, NetworkWriter& observersWriter) {
  bool wrote = false;
  for (NetworkBehaviour* b : behaviours()) {
    if (!b->IsDirtyAndDue(now)) continue;
    std::size_t start = ownerWriter.position();
    bool written = WriteComponent(ownerWriter, *b, false);
    if (written && b->syncMode == SyncMode::Observers) CopyTail(ownerWriter, start, observersWriter);
    b->ClearAllDirtyBits(now);  // a change that cannot be written is dropped, not retried forever
    // True also when only owner records were written, so the observers' buffer may have gained
    // nothing.
    wrote = wrote || written;
  }
  return wrote;
}

void NetworkIdentity::Deserialize(NetworkReader& reader, bool initialState, Log& log) {
  const auto& list = behaviours();
  while (reader.remaining() > 0) {
    std::uint8_t index = reader.ReadByte();
    std::int32_t length = reader.ReadInt();
    if (length < 0 || static_cast<std::size_t>(length) > reader.remaining()) {
      // Ends the whole payload, because without a usable length the next record cannot be found.
      // Components read before this keep their new state.
      throw NetworkError("component " + std::to_string(index) + " of " + gameObject().name() + " claims " +
                         std::to_string(length) + " bytes, " + std::to_string(reader.remaining()) + " are left");
    }
    // Moves the outer reader past the record before the index is looked at, so a skipped or
    // half-read component still leaves it at the next record.
    auto content = reader.ReadBytes(static_cast<std::size_t>(length));
    if (index >= list.size()) {
      log.warnf("{} has no networked component {}; its {} bytes are skipped", gameObject().name(), index, length);
      continue;
    }
    // Bounded to the component's own bytes: a faulty reader cannot eat into the next one.
    NetworkReader content_reader(content, reader.objects());
    // A NetworkError thrown in here is not caught, so the remaining records go unread.
    list[index]->OnDeserialize(content_reader, initialState);
    if (content_reader.remaining() != 0) {
      log.errorf("component {} of {} read {} of its {} bytes; the rest is skipped", index, gameObject().name(),
                 content_reader.position(), length);
    }
  }
}

}  // namespace tessera
