/*
 * Builds the window through which a player picks a server and hands its parts to the UIServerList.
 * Build makes the window at its largest size, links the panel, the rows' container and a row
 * template to the list, and leaves the window hidden. ListedCount works out how many rows the
 * local player may see, and Fit resizes the window for a row count. Fit finds the parts through
 * the same links, so on a list without a panel it does nothing.
 */
#include "ui/ServerListWindow.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/VerticalLayoutGroup.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UIServerList.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kGap = 6.0f;

// One server: a skinned button whose own text is the server's name (the list writes it).
ObjectTemplate RowTemplate(const UISkin::Colors& colors) {
  // Copied out of colors, since the template is stored in the list and may run after the reference
  // passed here is gone.
  const Color button = colors.button, text = colors.buttonText;
  return {"ServerLabel", "", [button, text](GameObject& o) {
            auto& rt = o.AddComponent<RectTransform>();
            rt.size = {ServerListWindow::kWidth - 2 * UISkin::kPadding, UISkin::kButtonHeight};
            auto& panel = o.AddComponent<Panel>();
            panel.color = button;
            panel.rounding = UISkin::kRounding * 0.75f;
            panel.borderColor = Color::FromBytes(255, 255, 255, 40);
            panel.borderWidth = 1.0f;
            o.AddComponent<Button>();
            auto& label = o.AddComponent<Text>();
            label.fontSize = UISkin::kFontBody;
            label.color = text;
            label.align = TextAlign::MiddleCenter;
          }};
}

}  // namespace

UIServerList& ServerListWindow::Build(Scene& scene, NetworkManagerMMO& manager) {
  const UISkin& skin = UISkin::of(scene.game());
  UIServerList& ui = scene.CreateObject("ServerList").AddComponent<UIServerList>();
  ui.manager = manager;
  const float rows = kMaxRows * (UISkin::kButtonHeight + kGap);
  const float hint = UISkin::kRowHeight;
  // Fit repeats this sum with its own row count; change both together, or Fit shifts the hint and
  // the rows' area by the difference.
  const float height = UISkin::kTitleHeight + hint + rows + 2 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIServerList", {0, 0, kWidth, height}, "Servers");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  float y = height - UISkin::kTitleHeight - hint;
  skin.Label(scene, w.transform(), "Hint", {UISkin::kPadding, y, kWidth - 2 * UISkin::kPadding, hint},
             "Travel to another world (greyed: you are there)", UISkin::kFontSmall, TextAlign::MiddleCenter)
      .color = skin.colors().mutedText;
  GameObject& content = scene.CreateObject("Content", &w.transform());
  auto& rt = content.AddComponent<RectTransform>();
  rt.anchoredPosition = {UISkin::kPadding, UISkin::kPadding};
  // y equals rows plus two paddings, so the area comes out as rows plus one padding high.
  rt.size = {kWidth - 2 * UISkin::kPadding, y - UISkin::kPadding};
  content.AddComponent<VerticalLayoutGroup>().spacing = kGap;
  ui.panel = w;
  ui.content = content;
  ui.labelTemplate = RowTemplate(skin.colors());
  w.SetActive(false);
  return ui;
}

void ServerListWindow::Fit(UIServerList& list, std::size_t rows) {
  GameObject* window = list.panel.get();
  RectTransform* rt = window != nullptr ? window->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr) return;
  // No servers still leaves room for one row, and nine are sized as six.
  rows = std::clamp<std::size_t>(rows, 1, kMaxRows);
  const float height = UISkin::kTitleHeight + UISkin::kRowHeight + static_cast<float>(rows) * (UISkin::kButtonHeight + kGap) +
                       2 * UISkin::kPadding;
  // Positions count from the bottom edge, so a change in height must be passed on to the children.
  // From six rows to two, grow is -4 * (kButtonHeight + 6): the hint drops by that much and the
  // rows' area loses it.
  const float grow = height - rt->size.y;
  if (grow == 0.0f) return;
  rt->size.y = height;
  // Everything keeps its distance to the top; the rows' area takes the difference.
  for (Transform* child : window->transform().children()) {
    auto* c = child->gameObject().GetComponent<RectTransform>();
    if (c == nullptr) continue;
    if (list.content && &child->gameObject() == list.content.get()) {
      c->size.y += grow;
    } else {
      c->anchoredPosition.y += grow;
    }
  }
}

std::size_t ServerListWindow::ListedCount(const UIServerList& list) {
  if (!list.manager) return 0;
  const Player* me = Player::localPlayer();
  // Without a local player the count is that of admin level 0.
  const int admin = me != nullptr ? me->adminLevel.get() : 0;
  std::size_t n = 0;
  for (const ServerInfo& server : list.manager->serverList) n += server.IsListedFor(admin) ? 1 : 0;
  return n;
}

}  // namespace tessera
