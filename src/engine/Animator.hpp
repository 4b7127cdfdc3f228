#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"

namespace tessera {

// The parameters that drive an object's animations, and the clip it plays. Content declares the
// parameters and sets the clip; game code writes the parameters. A trigger stays set until the
// player of the animation consumes it or code resets it. Writing a parameter the animator does
// not declare, or one of another type, changes nothing and is logged once per name. Code that
// writes the same parameters every frame names them by id (StringToHash of the name) and is
// spared the name compares; the ids of one animator's parameters differ.
class Animator : public Component {
 public:
  enum class ParameterType { Float, Int, Bool, Trigger };
  struct Parameter {
    std::string name;
    std::int32_t id = 0;
    ParameterType type = ParameterType::Float;
    float floatValue = 0.0f;
    std::int32_t intValue = 0;
    bool boolValue = false;  // a trigger's "set" state
    std::int32_t fired = 0;  // how often SetTrigger fired it
  };

  static std::int32_t StringToHash(std::string_view name);

  // False when a parameter of that name, or of its id, is already declared.
  bool AddParameter(std::string name, ParameterType type);
  bool HasParameter(std::string_view name) const { return find(name) != nullptr; }
  const std::vector<Parameter>& parameters() const { return parameters_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // For whatever plays the animation: reads and clears the trigger.
  bool ConsumeTrigger(std::string_view name);
  std::int32_t TriggerCount(std::string_view name) const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, std::int32_t value);
  std::int32_t GetInteger(std::string_view name) const;

  void SetTrigger(std::int32_t id);
  void SetBool(std::int32_t id, bool value);
  void SetFloat(std::int32_t id, float value);
  bool GetBool(std::int32_t id) const;
  float GetFloat(std::int32_t id) const;

  const std::string& currentClip() const { return currentClip_; }
  void setCurrentClip(std::string clip) { currentClip_ = std::move(clip); }

 private:
  const Parameter* find(std::string_view name) const;
  const Parameter* find(std::int32_t id) const;
  Parameter* writable(std::string_view name, ParameterType type);
  Parameter* writable(std::int32_t id, ParameterType type);
  void reportOnce(std::string name, const Parameter* found);

  std::vector<Parameter> parameters_;
  std::vector<std::string> reported_;  // names already logged as missing or mistyped
  std::string currentClip_;
};

}  // namespace tessera
