#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class NetworkManagerMMO;

// The in-game server list: one label per server the local player may see, the current server's
// label disabled. Pressing another label selects it and drops the connection; the sign-in
// screen then reconnects to the new server with the kept token.
class UIServerList : public Component {
 public:
  Ref<NetworkManagerMMO> manager;
  Ref<GameObject> panel;    // the list window
  Ref<GameObject> content;  // the labels' parent
  ObjectTemplate labelTemplate;
  // The admin level that decides what is listed; when empty, the local Player's `adminLevel`.
  std::function<int()> localAdminLevel;
  // Told the chosen server's ip once the old connection is closed; a client that does not
  // reconnect by itself (the desktop) travels there from here.
  std::function<void(const std::string& ip)> onSwitch;

  // The ip each label holds, in label order.
  const std::vector<std::string>& labelIps() const { return ips_; }
  void Press(std::size_t index);

  static UIServerList& Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent = nullptr);
  static ObjectTemplate DefaultLabelTemplate();

 protected:
  void Update() override;

 private:
  bool IsCurrent(const std::string& ip, const std::string& port) const;
  int LocalPlayerAdminLevel() const;

  std::vector<std::string> ips_;
};

}  // namespace tessera
