#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Color.hpp"

namespace tessera {

// A sprite material: a name and named float and colour parameters ("_HsvShift",
// "_HitEffectBlend", ...). Content fills the defaults; the frontend hands them to its shader.
class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name(std::move(name)) {}

  std::string name;

  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property, Color fallback = Color::white()) const;
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
  bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace tessera
