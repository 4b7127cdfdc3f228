#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/MaterialSlot.hpp"

namespace tessera {

// What the frontend draws for an object: a sprite by name, tinted, in sorting order within its
// sorting layer (higher draws in front). Switching the component off hides it.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color = Color::white();
  std::int32_t sortingOrder = 0;
  std::string sortingLayerName = "Default";
  bool flipX = false;
  bool flipY = false;

  const std::shared_ptr<Material>& sharedMaterial() const { return material_.sharedMaterial(); }
  void setSharedMaterial(std::shared_ptr<Material> m) { material_.setSharedMaterial(std::move(m)); }
  Material& material() { return material_.material(); }
  bool hasPrivateMaterial() const { return material_.hasPrivateMaterial(); }

 private:
  MaterialSlot material_;
};

}  // namespace tessera
