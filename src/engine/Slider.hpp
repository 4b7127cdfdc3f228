#pragma once

#include "engine/ActionList.hpp"
#include "engine/Component.hpp"

namespace tessera {

// A value between minValue and maxValue, optionally whole numbers only. Setting the value (or a
// bound that moves it) runs onValueChanged when it really changes; SetValueWithoutNotify is for
// windows that only show state.
class Slider : public Component {
 public:
  bool interactable = true;
  ActionList<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float value) { set(value, true); }
  void SetValueWithoutNotify(float value) { set(value, false); }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float min);
  void setMaxValue(float max);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool whole);
  // The value as a fraction of the range; 0 for an empty range.
  float normalizedValue() const;

 private:
  void set(float value, bool notify);
  float clamp(float value) const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool whole_ = false;
};

}  // namespace tessera
