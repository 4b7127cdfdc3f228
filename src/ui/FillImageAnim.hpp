#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Image;

// The loading fill: when shown the picture empties, and 0.2 s later fills again by 0.02 a
// frame up to the fill it had.
class FillImageAnim : public Component {
 public:
  static constexpr double kDelaySeconds = 0.2;
  static constexpr float kStep = 0.02f;
  Ref<Image> fillImage;  // empty: the picture of the first child
  float defaultFill = 1.0f;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Image* image() const;
  double startAt_ = 0.0;
  bool filling_ = false;
};

}  // namespace tessera
