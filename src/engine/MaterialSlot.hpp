#pragma once

#include <memory>

#include "engine/Material.hpp"

namespace tessera {

// The material of a renderer. Many renderers may share one material; the first call to
// material() gives this renderer a private copy, so that changing its parameters (a hue shift)
// leaves every other renderer as it was.
class MaterialSlot {
 public:
  MaterialSlot() = default;

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    isPrivate_ = false;
  }
  Material& material() {
    if (!isPrivate_) {
      material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
      isPrivate_ = true;
    }
    return *material_;
  }
  bool hasPrivateMaterial() const { return isPrivate_; }

 private:
  std::shared_ptr<Material> material_;
  bool isPrivate_ = false;
};

}  // namespace tessera
