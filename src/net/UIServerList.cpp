/*
 * Refreshes the in-game server list each frame while a local player exists, and switches servers
 * on a press. Update filters the manager's servers by admin level, fits the number of rows to them
 * and records their ips in row order. Press turns a row index back into an ip, stores it as the
 * choice the sign-in screen reads, and stops the client.
 */
#include "net/UIServerList.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UIUtils.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkClient.hpp"
#include "player/Player.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

ObjectTemplate UIServerList::DefaultLabelTemplate() {
  return {"ServerLabel", "", [](GameObject& o) {
            o.AddComponent<Button>();
            o.AddComponent<Text>();
          }};
}

UIServerList& UIServerList::Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent) {
  GameObject& root = scene.CreateObject("UIServerList", parent);
  UIServerList& ui = root.AddComponent<UIServerList>();
  ui.manager = manager;
  GameObject& p = scene.CreateObject("Panel", &root.transform());
  ui.panel = p;
  ui.content = scene.CreateObject("Content", &p.transform());
  ui.labelTemplate = DefaultLabelTemplate();
  return ui;
}

// A local player that is absent or is not a Player counts as level 0.
int UIServerList::LocalPlayerAdminLevel() const {
  const auto* player = dynamic_cast<const Player*>(WorldRegistry::of(game()).localPlayer.get());
  return player != nullptr ? player->adminLevel.get() : 0;
}

bool UIServerList::IsCurrent(const std::string& ip, const std::string& port) const {
  const NetworkClient& client = manager->client();
  if (!client.active()) return false;
  // Built only for PortNumber(), so the port text is converted as UILogin converts it when
  // connecting.
  ServerInfo probe{"", ip, port, 0};
  return ip == manager->networkAddress && probe.PortNumber() == manager->port;
}

void UIServerList::Update() {
  if (!manager || !content) return;
  if (manager->client().localPlayer() == nullptr) return;
  const int adminLevel = localAdminLevel ? localAdminLevel() : LocalPlayerAdminLevel();
  std::vector<const ServerInfo*> listed;
  for (const ServerInfo& server : manager->serverList) {
    if (server.IsListedFor(adminLevel)) listed.push_back(&server);
  }
  UIUtils::BalancePrefabs(labelTemplate, static_cast<std::int32_t>(listed.size()), content->transform());
  ips_.clear();
  const auto& rows = content->transform().children();
  for (std::size_t i = 0; i < listed.size() && i < rows.size(); ++i) {
    GameObject& row = rows[i]->gameObject();
    ips_.push_back(listed[i]->ip);
    if (Text* text = row.GetComponent<Text>()) text->text = listed[i]->name;
    if (Button* button = row.GetComponent<Button>()) {
      button->interactable = !IsCurrent(listed[i]->ip, listed[i]->port);
      // Rows are reused between frames, so a listener is added only once; otherwise one press
      // would run Press many times. It captures the index, and Press reads the current ip from
      // ips_.
      if (button->onClick.listenerCount() == 0) button->onClick.AddListener([this, i] { Press(i); });
    }
  }
}

void UIServerList::Press(std::size_t index) {
  if (!manager || index >= ips_.size()) return;
  // A copy, because ips_ may be rebuilt before onSwitch is called.
  const std::string ip = ips_[index];
  // Stored before the client stops, so a reconnection already finds the new server.
  game().service<UILoginShared>().serverSelected = ip;
  if (panel) panel->SetActive(false);
  // Stopping the client forgets the local player and reports the disconnection like any other.
  manager->StopClient();
  if (onSwitch) onSwitch(ip);
}

}  // namespace tessera
