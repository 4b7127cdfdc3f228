/*
 * Keeps an animator's parameters in one list, reached by name or by id. Setters go through
 * writable, which finds the parameter, checks its type and passes a failure to reportOnce. Getters
 * go through find and answer false or zero for a missing or mistyped parameter, without logging.
 * Both kinds of overload share the same entries, so a value written by id can be read by name.
 */
#include "engine/Animator.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/StableHash.hpp"

namespace tessera {

std::int32_t Animator::StringToHash(std::string_view name) { return GetStableHashCode(name); }

bool Animator::AddParameter(std::string name, ParameterType type) {
  const std::int32_t id = StringToHash(name);
  // Two different names can hash to the same id; refusing the second keeps a lookup by id
  // unambiguous.
  if (HasParameter(name) || find(id) != nullptr) return false;
  parameters_.push_back({std::move(name), id, type});
  return true;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
  // The pointer leads into parameters_, so it must not be kept across AddParameter, which may move
  // the entries.
  return it == parameters_.end() ? nullptr : &*it;
}

const Animator::Parameter* Animator::find(std::int32_t id) const {
  for (const Parameter& p : parameters_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void Animator::reportOnce(std::string name, const Parameter* found) {
  // Per-frame writes of a missing parameter would otherwise fill the log.
  if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
  game().log().warnf("Animator on '{}': parameter '{}' {}", gameObject().name(), name,
                     found == nullptr ? "does not exist" : "has another type");
  reported_.push_back(std::move(name));
}

Animator::Parameter* Animator::writable(std::string_view name, ParameterType type) {
  // The cast removes only the const that find adds; this method is itself non-const.
  auto* p = const_cast<Parameter*>(find(name));
  if (p != nullptr && p->type == type) return p;
  reportOnce(std::string(name), p);
  return nullptr;
}

Animator::Parameter* Animator::writable(std::int32_t id, ParameterType type) {
  auto* p = const_cast<Parameter*>(find(id));
  if (p != nullptr && p->type == type) return p;
  // A mistyped parameter is reported under its name, sharing one log entry with the name overload.
  // An unknown id has no name, so 42 is reported as "#42".
  reportOnce(p != nullptr ? p->name : "#" + std::to_string(id), p);
  return nullptr;
}

void Animator::SetTrigger(std::int32_t id) {
  if (Parameter* p = writable(id, ParameterType::Trigger)) {
    p->boolValue = true;
    // Counts calls, not changes: two calls before the trigger is consumed leave it set once, with
    // fired at 2.
    ++p->fired;
  }
}

void Animator::SetBool(std::int32_t id, bool value) {
  if (Parameter* p = writable(id, ParameterType::Bool)) p->boolValue = value;
}

void Animator::SetFloat(std::int32_t id, float value) {
  if (Parameter* p = writable(id, ParameterType::Float)) p->floatValue = value;
}

bool Animator::GetBool(std::int32_t id) const {
  const Parameter* p = find(id);
  return p != nullptr && p->type == ParameterType::Bool && p->boolValue;
}

float Animator::GetFloat(std::int32_t id) const {
  const Parameter* p = find(id);
  return p != nullptr && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = writable(name, ParameterType::Trigger)) {
    p->boolValue = true;
    ++p->fired;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  // Clears the set state only; fired keeps its count.
  if (Parameter* p = writable(name, ParameterType::Trigger)) p->boolValue = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = find(name);
  return p != nullptr && p->type == ParameterType::Trigger && p->boolValue;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto* p = const_cast<Parameter*>(find(name));
  // Missing, mistyped and unset all answer false, and none is logged, unlike in the setters.
  if (p == nullptr || p->type != ParameterType::Trigger || !p->boolValue) return false;
  p->boolValue = false;
  return true;
}

std::int32_t Animator::TriggerCount(std::string_view name) const {
  const Parameter* p = find(name);
  // The count outlives ConsumeTrigger, so comparing it with an earlier value shows a firing that
  // was already consumed.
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
  // A stored 0 looks the same as a missing parameter here.
  return p != nullptr && p->type == ParameterType::Int ? p->intValue : 0;
}

}  // namespace tessera
