#pragma once

#include <string>

#include "engine/Color.hpp"

namespace tessera {

// The panel that shows a transient coloured line; the popup window implements it.
class SoftPopupPanel {
 public:
  virtual ~SoftPopupPanel() = default;
  virtual void Show(const std::string& text, Color color) = 0;
};

}  // namespace tessera
