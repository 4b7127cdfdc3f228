/*
 * Stores shader parameters in two separate maps, so a float and a colour may share a name. Lookups
 * take the string_view directly, and a key string is built only on first insertion.
 */
#include "engine/Material.hpp"

namespace tessera {

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) floats_.emplace(std::string(property), value); else it->second = value;
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats_.find(property);
  // A missing property yields the fallback without being added.
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
  auto it = colors_.find(property);
  if (it == colors_.end()) colors_.emplace(std::string(property), value); else it->second = value;
}

Color Material::GetColor(std::string_view property, Color fallback) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

}  // namespace tessera
