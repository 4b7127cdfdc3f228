#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <deque>

#include "engine/ObjectTemplate.hpp"

namespace tessera {

// The templates a scene can instantiate, found by name or by asset id.
class TemplateRegistry {
 public:
  // Refuses (returns false) an empty name, or a name or asset id already registered.
  bool Register(ObjectTemplate tmpl);
  const ObjectTemplate* FindByName(std::string_view name) const;
  const ObjectTemplate* FindByAssetId(std::string_view assetId) const;
  std::size_t size() const { return templates_.size(); }

 private:
  // A deque: the pointers handed out stay valid as more templates are registered.
  std::deque<ObjectTemplate> templates_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::unordered_map<std::string, std::size_t> byAssetId_;
};

}  // namespace tessera
