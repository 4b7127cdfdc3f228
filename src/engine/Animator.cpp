#include "engine/Animator.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"

namespace tessera {

bool Animator::AddParameter(std::string name, ParameterType type) {
  if (HasParameter(name)) return false;
  parameters_.push_back({std::move(name), type});
  return true;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
  return it == parameters_.end() ? nullptr : &*it;
}

Animator::Parameter* Animator::writable(std::string_view name, ParameterType type) {
  auto* p = const_cast<Parameter*>(find(name));
  if (p != nullptr && p->type == type) return p;
  // Per-frame writes of a missing parameter would otherwise fill the log.
  if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
    reported_.emplace_back(name);
    game().log().warnf("Animator on '{}': parameter '{}' {}", gameObject().name(), name,
                       p == nullptr ? "does not exist" : "has another type");
  }
  return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = writable(name, ParameterType::Trigger)) {
    p->boolValue = true;
    ++p->fired;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = writable(name, ParameterType::Trigger)) p->boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Trigger && p->boolValue;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto* p = const_cast<Parameter*>(find(name));
  if (p == nullptr || p->type != ParameterType::Trigger || !p->boolValue) return false;
  p->boolValue = false;
  return true;
}

std::int32_t Animator::TriggerCount(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Trigger ? p->fired : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = writable(name, ParameterType::Bool)) p->boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Bool && p->boolValue;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = writable(name, ParameterType::Float)) p->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

void Animator::SetInteger(std::string_view name, std::int32_t value) {
  if (Parameter* p = writable(name, ParameterType::Int)) p->intValue = value;
}

std::int32_t Animator::GetInteger(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Int ? p->intValue : 0;
}

}  // namespace tessera
