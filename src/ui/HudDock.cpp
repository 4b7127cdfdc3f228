#include "ui/HudDock.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"
#include "player/HudCanvas.hpp"
#include "ui/UIAnchor.hpp"

namespace tessera {

namespace {

struct Place {
  const char* path;   // the widget's root, from the top of the scene
  Vector2 landscape;  // lower left corner at scale 1, from the window's lower left
  Vector2 portrait;
};

// Landscape: one row along the bottom, left of the skills, with the mini chat over it and under
// the class row. Portrait: the skills take the bottom's width, so the slots stand in a column
// left of Sprint and the window buttons in a row over the class row; the mini chat would sit
// on the player there, and the chat hides it.
constexpr Place kPlaces[] = {
    {"ItemWindows/UIPotionSlot", {8, 8}, {8, 8}},
    {"ItemWindows/UIPotionManaSlot", {62, 8}, {8, 62}},
    {"ItemWindows/InventoryButton", {116, 8}, {8, 228}},
    {"ItemWindows/EquipmentButton", {178, 8}, {70, 228}},
    {"OutfitColor/LookButton", {240, 8}, {132, 228}},
    {"GemShopButton", {302, 8}, {194, 228}},
    {"MiniChat", {8, 62}, {8, 284}},
};

// Shown or not: several of them stay hidden until a player is in the world.
GameObject* FindPath(Scene& scene, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const auto& o : scene.objects()) {
    if (o->name() != name || o->destroyRequested()) continue;
    const Transform* up = o->transform().parent();
    if (parent.empty() ? up == nullptr : up != nullptr && up->gameObject().name() == parent) return o.get();
  }
  return nullptr;
}

// A plain button (no panel of its own) takes the skin's button look, its label centred, so the
// row reads as one set with the HUD's other buttons.
void Dress(GameObject& o) {
  if (o.GetComponent<Button>() == nullptr || o.GetComponent<Panel>() != nullptr) return;
  const UISkin& skin = UISkin::of(o.scene().game());
  auto& panel = o.AddComponent<Panel>();
  panel.color = skin.colors().button;
  panel.rounding = UISkin::kRounding * 0.75f;
  panel.borderColor = Color::FromBytes(255, 255, 255, 40);
  panel.borderWidth = 1.0f;
  const Vector2 size = o.GetComponent<RectTransform>()->size;
  for (Transform* t : o.transform().children()) {
    Text* label = t->gameObject().GetComponent<Text>();
    RectTransform* rt = t->gameObject().GetComponent<RectTransform>();
    if (label == nullptr || rt == nullptr || t->gameObject().name() != "Label") continue;
    rt->anchoredPosition = {0.0f, 0.0f};
    rt->size = size;
    label->align = TextAlign::MiddleCenter;
    label->fontSize = UISkin::kFontBody;
    label->color = skin.colors().buttonText;
  }
}

}  // namespace

void HudDock::Dock(Scene& scene, HudCanvas& hud) {
  for (const Place& p : kPlaces) {
    GameObject* o = FindPath(scene, p.path);
    RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
    if (rt == nullptr) continue;
    // The HUD places it from now on.
    if (auto* anchor = o->GetComponent<UIAnchor>()) anchor->setEnabled(false);
    Dress(*o);
    hud.Adopt({Ref<RectTransform>(rt), {0.0f, 0.0f}, p.landscape, {}, p.portrait, {0.0f, 0.0f}});
  }
}

}  // namespace tessera
