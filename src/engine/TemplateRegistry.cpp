/*
 * Templates live in one deque, and two maps turn a name or asset id into an index there. Nothing
 * is removed, so an index stays right once stored.
 */
#include "engine/TemplateRegistry.hpp"

namespace tessera {

bool TemplateRegistry::Register(ObjectTemplate tmpl) {
  // Both refusals come before any insertion, so a failed call leaves the maps and the deque in
  // step.
  if (tmpl.name.empty() || byName_.contains(tmpl.name)) return false;
  if (!tmpl.assetId.empty() && byAssetId_.contains(tmpl.assetId)) return false;
  std::size_t index = templates_.size();
  byName_.emplace(tmpl.name, index);
  if (!tmpl.assetId.empty()) byAssetId_.emplace(tmpl.assetId, index);
  // Moved last, because both maps copy their keys from tmpl.
  templates_.push_back(std::move(tmpl));
  return true;
}

const ObjectTemplate* TemplateRegistry::FindByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &templates_[it->second];
}

bool TemplateRegistry::Decorate(std::string_view name, std::function<void(GameObject&)> after) {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end() || !after) return false;
  ObjectTemplate& t = templates_[it->second];
  // The new build owns the previous one, so repeated calls nest and their additions run in call
  // order.
  t.build = [build = std::move(t.build), after = std::move(after)](GameObject& o) {
    if (build) build(o);
    after(o);
  };
  return true;
}

const ObjectTemplate* TemplateRegistry::FindByAssetId(std::string_view assetId) const {
  auto it = byAssetId_.find(std::string(assetId));
  return it == byAssetId_.end() ? nullptr : &templates_[it->second];
}

}  // namespace tessera
