#pragma once

#include <limits>
#include <string>

#include "world/SkillEffect.hpp"

namespace tessera {

// The visible side of a buff: stays on its target while the buff lasts, and goes when the
// buff ends or is given again (the new cast brings its own effect).
class BuffSkillEffect : public SkillEffect {
 public:
  float lastRemainingTime = std::numeric_limits<float>::infinity();

  const std::string& buffName() const { return buffName_.get(); }
  void setBuffName(const std::string& name) { buffName_.set(name); }

 protected:
  void Update() override;

 private:
  // Seconds left of the target's buff of that name; false when it holds none.
  bool Remaining(float& remaining) const;

  SyncLevel buffLevel_{this};
  SyncVar<std::string> buffName_{this};
};

}  // namespace tessera
