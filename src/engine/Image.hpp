#pragma once

#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/MaterialSlot.hpp"

namespace tessera {

// An interface picture: a sprite, tinted, drawn up to a fill fraction (cooldowns, loading bars).
class Image : public Component {
 public:
  std::string sprite;
  Color color = Color::white();

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float fill) { fillAmount_ = fill >= 0.0f ? (fill <= 1.0f ? fill : 1.0f) : 0.0f; }

  const std::shared_ptr<Material>& sharedMaterial() const { return material_.sharedMaterial(); }
  void setSharedMaterial(std::shared_ptr<Material> m) { material_.setSharedMaterial(std::move(m)); }
  Material& material() { return material_.material(); }
  bool hasPrivateMaterial() const { return material_.hasPrivateMaterial(); }

 private:
  float fillAmount_ = 1.0f;
  MaterialSlot material_;
};

}  // namespace tessera
