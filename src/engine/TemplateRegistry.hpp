#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <deque>
#include <functional>

#include "engine/ObjectTemplate.hpp"

namespace tessera {

// The templates a scene can instantiate, found by name or by asset id.
class TemplateRegistry {
 public:
  // Refuses (returns false) an empty name, or a name or asset id already registered.
  bool Register(ObjectTemplate tmpl);
  const ObjectTemplate* FindByName(std::string_view name) const;
  // Adds `after` to the end of a registered template's build: one side's own, unnetworked
  // parts (a client's labels and bars) come after every networked component, so the
  // networked indices stay the same on both sides. False for an unknown name.
  bool Decorate(std::string_view name, std::function<void(GameObject&)> after);
  const ObjectTemplate* FindByAssetId(std::string_view assetId) const;
  std::size_t size() const { return templates_.size(); }
  const std::deque<ObjectTemplate>& all() const { return templates_; }

 private:
  // A deque: the pointers handed out stay valid as more templates are registered.
  std::deque<ObjectTemplate> templates_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::unordered_map<std::string, std::size_t> byAssetId_;
};

}  // namespace tessera
