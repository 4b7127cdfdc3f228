/*
 * Draws a player in the interface as six images of the same size laid over each other. Update
 * refills them from PlayerAppearance::Layers, and layer finds the image for a part's name.
 */
#include "ui/PlayerViewer.hpp"

#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"
#include "ui/PlayerAppearance.hpp"

namespace tessera {

namespace {
// Create fills images_ in this order, so a name and its image share an index. The weapon has two
// places because it moves behind the body when facing up.
constexpr std::array<const char*, 6> kParts = {"WeaponBehind", "Body", "Armor", "HeadWear", "Hat", "Weapon"};
}

PlayerViewer& PlayerViewer::Create(GameObject& parent, float x, float y, float size) {
  Scene& scene = parent.scene();
  GameObject& root = UIWidgets::Box(scene, "PlayerViewer", &parent.transform(), {x, y}, {size, size});
  auto& viewer = root.AddComponent<PlayerViewer>();
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    viewer.images_[i] = Ref<Image>(&UIWidgets::ImageChild(scene, kParts[i], root.transform(), {0.0f, 0.0f}, {size, size}));
  }
  return viewer;
}

Image* PlayerViewer::layer(const std::string& part) const {
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    if (part == kParts[i]) return images_[i].get();
  }
  return nullptr;
}

void PlayerViewer::Update() {
  const Player* p = playerCheck ? playerCheck.get() : Player::localPlayer();
  // With no player to copy, the last picture stays as it is.
  if (p == nullptr) return;
  // All are blanked first, or the weapon would stay in its old image after a turn moves it to the
  // other one.
  for (const Ref<Image>& image : images_) {
    image->sprite.clear();
    image->color = Color{1.0f, 1.0f, 1.0f, 0.0f};  // a layer without a picture draws nothing
  }
  for (const PlayerAppearance::Layer& l : PlayerAppearance::Layers(*p, direction, false, visualCheck)) {
    Image* image = layer(l.part == "Weapon" && l.order < 0 ? "WeaponBehind" : l.part);
    if (image == nullptr) continue;
    if (l.sprite.empty()) continue;
    image->sprite = l.sprite;
    image->color = l.color;
  }
}

}  // namespace tessera
