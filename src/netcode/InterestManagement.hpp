#pragma once

#include <map>
#include <memory>
#include <set>

namespace tessera {

class NetworkConnection;
class NetworkIdentity;
class NetworkServer;

// Decides which ready connections observe which objects. Without one, every ready connection
// observes every object that is not force-hidden.
class InterestManagement {
 public:
  virtual ~InterestManagement() = default;
  // Whether a connection that just became ready (or just spawned `identity`) sees it.
  virtual bool OnCheckObserver(const NetworkIdentity& identity, const NetworkConnection& connection) = 0;
  // Fills the observers `identity` should have now, from the ready connections.
  virtual void OnRebuildObservers(const NetworkIdentity& identity, const std::set<NetworkConnection*>& ready,
                                  std::set<NetworkConnection*>& observers) = 0;
  // Called every server tick; rebuilds observers as objects move.
  virtual void Update(NetworkServer& server) { (void)server; }
};

}  // namespace tessera
