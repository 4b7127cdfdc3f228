#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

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
  // Appends the observers `identity` should have now, from the ready connections (in
  // connection id order); the server sorts them and drops repeats.
  virtual void OnRebuildObservers(const NetworkIdentity& identity, const std::vector<NetworkConnection*>& ready,
                                  std::vector<NetworkConnection*>& observers) = 0;
  // Called every server tick; rebuilds observers as objects move.
  virtual void Update(NetworkServer& server) { (void)server; }
};

}  // namespace tessera
