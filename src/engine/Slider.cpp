/*
 * Changes to the value, a bound or the rounding mode all go through set(), which clamps, compares,
 * stores and then notifies, so listeners already read the new value.
 */
#include "engine/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Mathf.hpp"

namespace tessera {

float Slider::clamp(float value) const {
  // Bounds may be crossed: min 5 with max 1 clamps to 1..5, where std::clamp needs them ordered.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  value = std::clamp(value, lo, hi);
  return whole_ ? Mathf::Round(value) : value;
}

void Slider::set(float value, bool notify) {
  if (std::isnan(value)) return;
  float next = clamp(value);
  if (next == value_) return;
  value_ = next;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::setMinValue(float min) {
  if (!std::isfinite(min)) return;
  min_ = min;
  set(value_, true);
}

void Slider::setMaxValue(float max) {
  if (!std::isfinite(max)) return;
  max_ = max;
  set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.0f;
  return (value_ - min_) / (max_ - min_);
}

}  // namespace tessera
