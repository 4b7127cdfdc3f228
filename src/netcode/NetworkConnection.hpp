#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "netcode/Batcher.hpp"
#include "netcode/FlatSet.hpp"
#include "netcode/MessageId.hpp"
#include "netcode/NetworkWriterPool.hpp"

namespace tessera {

class Log;
class NetworkIdentity;

// One peer: on the server a connected client (with a connection id), on the client the
// server. Messages queue in the batcher and leave in the send stage of the frame.
class NetworkConnection {
 public:
  using SendFn = std::function<void(std::span<const std::uint8_t> batch)>;
  using DisconnectFn = std::function<void()>;

  NetworkConnection(int connectionId, std::string address, std::size_t batchSize, SendFn send, DisconnectFn disconnect);

  int connectionId() const { return connectionId_; }
  const std::string& address() const { return address_; }

  bool isAuthenticated() const { return isAuthenticated_; }
  void setAuthenticated(bool v) { isAuthenticated_ = v; }
  bool isReady() const { return isReady_; }
  void setReady(bool v) { isReady_ = v; }
  // Set once a disconnect was asked for: nothing more is read from this peer.
  bool isClosing() const { return isClosing_; }

  // The player object of this connection (server) or nullptr.
  NetworkIdentity* identity() const { return identity_; }
  void setIdentity(NetworkIdentity* identity) { identity_ = identity; }
  // Objects this connection observes (server) and objects it owns.
  FlatSet<NetworkIdentity*>& observing() { return observing_; }
  FlatSet<NetworkIdentity*>& owned() { return owned_; }

  // Local time the connection was made (server: to expire peers that never authenticate).
  double connectedAt() const { return connectedAt_; }
  void setConnectedAt(double t) { connectedAt_ = t; }

  // Local time the last whole batch arrived (server: to expire peers that went silent).
  double lastReceivedAt() const { return lastReceivedAt_; }
  void setLastReceivedAt(double t) { lastReceivedAt_ = t; }

  // Spends one of the peer's pongs (a bucket of `burst`, refilled by `perSecond`); false when
  // none is left.
  bool TakePong(double now, double burst, double perSecond);

  // Timestamp of the last batch received from this peer, on the peer's own clock.
  double remoteTimeStamp() const { return remoteTimeStamp_; }
  void setRemoteTimeStamp(double t) { remoteTimeStamp_ = t; }

  // Writes id and fields into the batch. A message that fails to write is logged and nothing
  // of it is queued.
  template <class M>
  bool Send(const M& message) {
    NetworkWriter& w = batcher_.Begin();
    try {
      w.WriteUShort(NetworkMessageId<M>());
      message.Write(w);
    } catch (const NetworkError& e) {
      batcher_.Abort();
      ReportSendFailure(M::kFullName, e);
      return false;
    } catch (...) {
      batcher_.Abort();
      throw;
    }
    batcher_.Commit();
    return true;
  }
  // Where failures to write a message are logged (nowhere when unset).
  void setLog(Log* log) { log_ = log; }
  // One whole message (id and fields).
  void SendRaw(std::span<const std::uint8_t> message) { batcher_.Add(message); }
  // Hands the queued batches to the transport, stamped with `localTime`.
  void Flush(double localTime);
  // Sends what is queued, then asks the transport to close the link; the disconnect event
  // follows from the transport.
  void Disconnect(double localTime);

  Batcher& batcher() { return batcher_; }

 private:
  void ReportSendFailure(std::string_view fullName, const NetworkError& error) const;

  int connectionId_;
  std::string address_;
  bool isAuthenticated_ = false;
  bool isReady_ = false;
  bool isClosing_ = false;
  NetworkIdentity* identity_ = nullptr;
  FlatSet<NetworkIdentity*> observing_;
  FlatSet<NetworkIdentity*> owned_;
  double remoteTimeStamp_ = 0.0;
  double connectedAt_ = 0.0;
  double lastReceivedAt_ = 0.0;
  double pongs_ = -1.0;  // below 0: full
  double pongsAt_ = 0.0;
  Batcher batcher_;
  SendFn send_;
  DisconnectFn disconnect_;
  Log* log_ = nullptr;
};

}  // namespace tessera
