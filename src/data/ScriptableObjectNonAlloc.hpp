#pragma once

#include <string>

namespace tessera {

// Base of every catalogue entry. The name is the entry's own "name" when it is set, else the
// name of the resource it was loaded from (the file stem of a single-entry file), read once.
class ScriptableObjectNonAlloc {
 public:
  virtual ~ScriptableObjectNonAlloc() = default;

  const std::string& name() const;
  void setCachedName(std::string value) { cachedName = std::move(value); }
  void setResourceName(std::string value) { resourceName_ = std::move(value); }

 protected:
  mutable std::string cachedName;

 private:
  std::string resourceName_;
};

}  // namespace tessera
